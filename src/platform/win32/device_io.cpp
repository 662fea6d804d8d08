// Kernel handles, device control requests, the temp folder and folders.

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

bool create_directory(const std::filesystem::path& path) {
  return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool remove_directory(const std::filesystem::path& path) { return RemoveDirectoryW(path.c_str()) != FALSE; }

}  // namespace varnokt::platform
