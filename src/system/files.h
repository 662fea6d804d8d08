#pragma once
// The files the program reads and writes whole: sessions, capture exports,
// firmware dumps and its own scripts. Paths the user types are UTF-8; they
// reach the system as UTF-16.
//
// Every write goes through write_file_safely: the bytes go to a new file of
// a unique name in the target's folder, which is renamed over the target
// only once it is whole on the disk. A failure at any step leaves an earlier
// file of that name as it was, and the temporary file is deleted.

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"

namespace varnokt {

// The whole file, or the system's message followed by " (os error {})".
Result<std::vector<std::uint8_t>> read_whole_file(std::string_view utf8_path);

// Success only after the rename; a failure is the system's message followed
// by " (os error {})" with the code of the step that failed.
Result<void> write_file_safely(std::string_view utf8_path, std::span<const std::uint8_t> bytes);
Result<void> write_file_safely(const std::u16string& path, std::span<const std::uint8_t> bytes);

// The name of the temporary file for `target`: in the same folder (the
// current one, ".", for a bare name), unique by process and `serial`.
std::u16string temporary_file_beside(const std::u16string& target, std::uint64_t serial);

inline std::span<const std::uint8_t> text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The text `make` returns, written safely. The text is made by the caller's
// job: a failure to make it (memory) is that write's own error.
template <class Make>
Result<void> write_text_safely(std::string_view utf8_path, Make make) {
  std::string text;
  try {
    text = make();
  } catch (const std::exception& e) {
    return fail("{}", e.what());
  }
  return write_file_safely(utf8_path, text_bytes(text));
}

}  // namespace varnokt
