// The user's files: whole-file reads, new files written whole, and the
// replacing rename that makes a finished file take the place of the old.

#include <algorithm>

#include "platform/win32/win32_api.h"

namespace varnokt::platform {

namespace {

constexpr DWORD kChunk = 1u << 30;  // a single ReadFile/WriteFile takes a 32-bit count

std::uint32_t no_memory() { return ERROR_NOT_ENOUGH_MEMORY; }

}  // namespace

std::expected<std::vector<std::uint8_t>, std::uint32_t> read_file(const std::u16string& path) {
  const std::wstring name = win32::wide(path);
  // Sharing delete lets a save that finishes meanwhile rename over the file.
  win32::UniqueHandle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::unexpected(GetLastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return std::unexpected(GetLastError());
  // One byte more than the size, so the read that shows the end needs no
  // room of its own; a file that grows meanwhile grows the buffer.
  std::vector<std::uint8_t> bytes;
  if (static_cast<unsigned long long>(size.QuadPart) >= bytes.max_size()) return std::unexpected(no_memory());
  const auto first_size = static_cast<std::size_t>(size.QuadPart) + 1;
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      try {
        bytes.resize(filled == 0 ? first_size : filled + std::max<std::size_t>(filled / 2, 4096));
      } catch (const std::exception&) {
        return std::unexpected(no_memory());
      }
    }
    const std::size_t room = bytes.size() - filled;
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + filled, static_cast<DWORD>(room < kChunk ? room : kChunk), &got,
                  nullptr))
      return std::unexpected(GetLastError());
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

bool write_new_file(const std::u16string& path, std::span<const std::uint8_t> bytes) {
  const std::wstring name = win32::wide(path);
  win32::UniqueHandle file(
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(bytes.size() < kChunk ? bytes.size() : kChunk);
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), size, &written, nullptr)) return false;
    if (written == 0) {  // a file that takes nothing would loop for ever
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes = bytes.subspan(written);
  }
  // On the disk before the rename makes it the file.
  if (!FlushFileBuffers(file.get())) return false;
  // The close is where a deferred write error shows.
  return CloseHandle(file.release()) != FALSE;
}

bool move_file_replacing(const std::u16string& from, const std::u16string& to) {
  const std::wstring source = win32::wide(from);
  const std::wstring target = win32::wide(to);
  return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool delete_file(const std::u16string& path) {
  const std::wstring name = win32::wide(path);
  return DeleteFileW(name.c_str()) != FALSE;
}

std::chrono::system_clock::time_point wall_now() { return std::chrono::system_clock::now(); }

}  // namespace varnokt::platform
