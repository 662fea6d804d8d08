#pragma once
// What the Win32 implementation files share: the Windows headers in one
// order, conversions between the seam's types and the system's, and an
// owner for kernel handles.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "platform/platform.h"

namespace varnokt::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

inline HANDLE to_native(Handle h) { return reinterpret_cast<HANDLE>(h); }
inline Handle from_native(HANDLE h) { return reinterpret_cast<Handle>(h); }

// A zero-ended copy for the calls that take a C string (and, for
// CreateProcessW's command line, a writable one).
inline std::wstring wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string from_wide(const wchar_t* units, std::size_t count) {
  return std::u16string(units, units + count);
}

// Buffer lengths go to the system as 32-bit counts; a longer buffer fails
// the call the way the system fails a bad argument.
template <class T>
bool fits_dword(std::span<T> buffer) {
  if (buffer.size() <= std::numeric_limits<DWORD>::max()) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Reads the text of a call in the GetTempPathW manner: given a buffer and
// its size in units, it returns the units written, or the size it needs
// (zero unit included) when the buffer is too small, or 0 on failure.
template <class Call>
std::wstring sized_text(Call call) {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const auto n = static_cast<std::size_t>(call(buffer.data(), static_cast<DWORD>(buffer.size())));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(n);
  }
}

// A folder without its closing separator; a drive root ("C:\") keeps it.
inline std::wstring without_trailing_separator(std::wstring folder) {
  if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

// Closes its handle when it goes; GetLastError survives the close, so a
// caller can read the code of the step that failed after cleaning up.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return h_; }
  HANDLE* out() { return &h_; }  // for calls that return a handle through a pointer
  explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = nullptr;
    return h;
  }
  void reset(HANDLE h = nullptr) {
    if (*this) {
      const DWORD saved = GetLastError();
      CloseHandle(h_);
      SetLastError(saved);
    }
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace varnokt::platform::win32
