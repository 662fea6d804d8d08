// Kernel handles, device control requests and plain files.

#include "platform/win32/win32_api.h"

namespace varnokt::platform {

using win32::from_native;
using win32::to_native;

Handle create_file(const std::u16string& path, std::uint32_t access, std::uint32_t share,
                   std::uint32_t disposition, std::uint32_t flags_and_attributes) {
  const std::wstring name = win32::wide(path);
  return from_native(CreateFileW(name.c_str(), access, share, nullptr, disposition, flags_and_attributes, nullptr));
}

bool close_handle(Handle h) { return CloseHandle(to_native(h)) != FALSE; }

bool device_io_control(Handle h, std::uint32_t code, std::span<const std::uint8_t> in,
                       std::span<std::uint8_t> out, std::uint32_t& returned) {
  returned = 0;
  if (!win32::fits_dword(in) || !win32::fits_dword(out)) return false;
  // DeviceIoControl reads the input before it writes the output, so both
  // may name the same buffer. It takes a non-const input pointer only by
  // its old signature.
  void* in_data = in.empty() ? nullptr : const_cast<std::uint8_t*>(in.data());
  void* out_data = out.empty() ? nullptr : out.data();
  DWORD got = 0;
  const BOOL ok = DeviceIoControl(to_native(h), code, in_data, static_cast<DWORD>(in.size()), out_data,
                                  static_cast<DWORD>(out.size()), &got, nullptr);
  returned = got;
  return ok != FALSE;
}

std::filesystem::path temp_dir() {
  return std::filesystem::path(win32::without_trailing_separator(
      win32::sized_text([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); })));
}

bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  while (!bytes.empty()) {
    constexpr std::size_t kChunk = 1u << 30;
    const auto size = static_cast<DWORD>(bytes.size() < kChunk ? bytes.size() : kChunk);
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), size, &written, nullptr)) return false;
    if (written == 0) {  // a file that takes nothing would loop forever
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes = bytes.subspan(written);
  }
  // The close is where a deferred write error shows.
  return CloseHandle(file.release()) != FALSE;
}

bool delete_file(const std::filesystem::path& path) { return DeleteFileW(path.c_str()) != FALSE; }

bool create_directory(const std::filesystem::path& path) {
  return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool remove_directory(const std::filesystem::path& path) { return RemoveDirectoryW(path.c_str()) != FALSE; }

}  // namespace varnokt::platform
