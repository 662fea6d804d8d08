// Error codes and texts, the system folder, the process id and time.

#include <thread>

#include "platform/win32/win32_api.h"

namespace varnokt::platform {

std::uint32_t last_error() { return GetLastError(); }

std::optional<std::u16string> system_message(std::uint32_t id) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system writes a pointer to its own buffer
  // where the buffer would go.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                     FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                 nullptr, id, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) {
    if (text != nullptr) LocalFree(text);
    return std::nullopt;
  }
  std::u16string message = win32::from_wide(text, n);
  LocalFree(text);
  return message;
}

std::u16string system_directory() {
  const std::wstring folder = win32::without_trailing_separator(
      win32::sized_text([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); }));
  return win32::from_wide(folder.data(), folder.size());
}

std::uint32_t process_id() { return GetCurrentProcessId(); }

void sleep_for(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }
std::chrono::steady_clock::time_point monotonic_now() { return std::chrono::steady_clock::now(); }

void settle_freed_memory() {}

}  // namespace varnokt::platform
