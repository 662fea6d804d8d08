#pragma once
// Built-in tables of control IN requests (the vendor sweep, Auto-Discover,
// firmware discovery) share one row type and one rule for what counts as an
// answer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "jobs/shared_log.h"
#include "support/error.h"
#include "usb/winusb/winusb.h"

namespace varnokt {

struct ControlProbe {
  std::uint8_t bmRequestType = 0;
  std::uint8_t bRequest = 0;
  std::uint16_t wValue = 0;
  std::uint16_t wIndex = 0;
  std::uint16_t wLength = 0;
  std::string_view name;
};

// A hit: the transfer succeeded and at least one byte it returned is not 0.
bool is_hit(const Result<Bytes>& reply);

// "  [HIT] {}: {} bytes — {}" with the row's name, the count and every byte.
std::string control_hit_line(std::string_view name, const Bytes& reply);

// Sends each row in order with the time-out and pushes a hit line for each
// hit; failures, empty and all-zero replies pass without a line. Returns the
// number of hits.
std::size_t sweep_control_requests(const WinUsbHandle& handle, std::span<const ControlProbe> rows,
                                   std::uint32_t timeout_s, const LogSink& log);

}  // namespace varnokt
