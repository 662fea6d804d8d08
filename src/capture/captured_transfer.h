#pragma once
// One command of the transfer console as the capture list keeps it, and as
// session files and capture exports store it.

#include <cstdint>
#include <optional>
#include <string>

namespace varnokt {

// Fields in the order the files write them.
struct CapturedTransfer {
  std::uint64_t ts_ms = 0;      // wall clock, milliseconds since 1970
  std::string direction;        // "IN" or "OUT"
  std::uint8_t endpoint = 0;
  std::optional<std::uint8_t> request;
  std::uint64_t length = 0;     // bytes of the payload's source text
  std::string payload;          // lower-case hex
  std::string label;            // the command as typed, trimmed
  friend bool operator==(const CapturedTransfer&, const CapturedTransfer&) = default;
};

}  // namespace varnokt
