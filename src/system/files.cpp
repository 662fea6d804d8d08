/*
 * Reads files whole and writes them through a uniquely named temporary file beside the target.
 * write_file_safely asks temporary_file_beside for each name, using a process-wide atomic serial.
 * It creates that name as a new file, then renames it over the target. Reads and UTF-8 paths go
 * through the platform layer as UTF-16.
 */
#include "system/files.h"

#include <atomic>

#include <fmt/format.h>

#include "platform/platform.h"
#include "support/text.h"
#include "system/command_line.h"

namespace varnokt {
namespace {

// A name another process left behind is stepped over this many times.
constexpr int kNameAttempts = 16;

bool is_ascii_letter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

Result<std::vector<std::uint8_t>> read_whole_file(std::string_view utf8_path) {
  auto bytes = platform::read_file(utf8_to_utf16(utf8_path));
  if (!bytes) return fail("{}", os_error_text(bytes.error()));
  return std::move(*bytes);
}

std::u16string temporary_file_beside(const std::u16string& target, std::uint64_t serial) {
  std::u16string folder;  // empty: the current folder
  // The last slash or backslash ends the folder part, which keeps its separator: C:\logs\a.bin
  // gives C:\logs\.
  if (const auto cut = target.find_last_of(u"\\/"); cut != std::u16string::npos)
    folder = target.substr(0, cut + 1);
  else if (target.size() >= 2 && target[1] == u':' && is_ascii_letter(target[0]))
    folder = target.substr(0, 2);  // "C:name": the current folder of that drive
  return folder + utf8_to_utf16(fmt::format("~varnokt-{}-{}.tmp", platform::process_id(), serial));
}

Result<void> write_file_safely(const std::u16string& path, std::span<const std::uint8_t> bytes) {
  static std::atomic<std::uint64_t> serial{0};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // fetch_add gives each attempt, on any thread, a serial that no other attempt in this process
    // has drawn.
    const std::u16string temp = temporary_file_beside(path, serial.fetch_add(1));
    if (!platform::write_new_file(temp, bytes)) {
      const std::uint32_t code = platform::last_error();
      // Not ours to delete: another name is tried.
      if (code == platform::kErrorFileExists || code == platform::kErrorAlreadyExists) continue;
      // Any other failure may have left a partial file under our own new name, so it is removed
      // before the error is returned.
      platform::delete_file(temp);
      return fail("{}", os_error_text(code));
    }
    if (!platform::move_file_replacing(temp, path)) {
      const std::uint32_t code = platform::last_error();
      platform::delete_file(temp);
      return fail("{}", os_error_text(code));
    }
    return {};
  }
  // Every one of the sixteen names was already taken, so the error reads as the file-exists
  // message.
  return fail("{}", os_error_text(platform::kErrorFileExists));
}

Result<void> write_file_safely(std::string_view utf8_path, std::span<const std::uint8_t> bytes) {
  return write_file_safely(utf8_to_utf16(utf8_path), bytes);
}

}  // namespace varnokt
