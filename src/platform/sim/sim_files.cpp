// The user's files and the wall clock over the simulated machine. Files are
// real files on the disk, named by the UTF-8 form of the path; the machine
// adds the Windows error codes and the faults tests inject.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/platform.h"
#include "platform/sim/machine_impl.h"
#include "support/text.h"

namespace varnokt::platform {

bool failed(std::uint32_t code);  // sim_platform.cpp

namespace {

namespace fs = std::filesystem;

// Windows' answer for a path that names nothing: the file or, when its
// folder is missing too, the path is not found.
std::uint32_t missing_code(const fs::path& p) {
  std::error_code ec;
  const fs::path folder = p.parent_path();
  return folder.empty() || fs::is_directory(folder, ec) ? kErrorFileNotFound : kErrorPathNotFound;
}

bool write_all(const fs::path& p, std::span<const std::uint8_t> bytes) {
  std::FILE* f = std::fopen(p.c_str(), "wbx");  // exclusive, as CREATE_NEW
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::uint32_t> read_file(const std::u16string& path) {
  // Keeping the shared pointer keeps the machine alive for the whole call, even if `install`
  // replaces the current one meanwhile; the lock is held to the end, so the fault check, the disk
  // access and the log stay in step.
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  const std::string name = utf16_to_utf8(path);
  // Logged before the fault check, so a call that an injected fault fails still shows in the call
  // log.
  m.log({"ReadFile", name, 0, 0, 0, {}});
  // A matching fault wins over the disk, so even an existing file can be made to fail to read.
  if (const auto* f = m.take_fault(sim::FaultOn::ReadFile, 0, name, std::nullopt, std::nullopt))
    return std::unexpected(f->error);
  const fs::path p(name);
  std::error_code ec;
  // An empty name reports path not found rather than going through `missing_code`.
  if (name.empty()) return std::unexpected(kErrorPathNotFound);
  if (!fs::exists(p, ec)) return std::unexpected(missing_code(p));
  // Opening a folder as a file reports access denied.
  if (fs::is_directory(p, ec)) return std::unexpected(kErrorAccessDenied);
  std::ifstream in(p, std::ios::binary);
  const auto size = fs::file_size(p, ec);
  // A stream that did not open, or a size that could not be read, both report access denied.
  if (!in || ec) return std::unexpected(kErrorAccessDenied);
  std::vector<std::uint8_t> bytes;
  // A size too large to hold, from either `bad_alloc` or `length_error`, reports not enough memory
  // instead of throwing.
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return std::unexpected(kErrorNotEnoughMemory);
  } catch (const std::length_error&) {
    return std::unexpected(kErrorNotEnoughMemory);
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Fewer bytes read than the size promised, such as a file that shrank meanwhile, reports access
  // denied.
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return std::unexpected(kErrorAccessDenied);
  return bytes;
}

bool write_new_file(const std::u16string& path, std::span<const std::uint8_t> bytes) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  const std::string name = utf16_to_utf8(path);
  m.log({"WriteFile", name, 0, 0, 0, {}});
  const fs::path p(name);
  std::error_code ec;
  if (name.empty()) return failed(kErrorPathNotFound);
  // Checked in this order: a missing folder, then an existing file, and only then a fault. An
  // injected fault therefore hits only a write that would otherwise go ahead, and an existing file
  // is never touched.
  if (!p.parent_path().empty() && !fs::is_directory(p.parent_path(), ec)) return failed(kErrorPathNotFound);
  if (fs::exists(p, ec)) return failed(kErrorFileExists);
  const sim::Fault* fault = m.take_fault(sim::FaultOn::WriteFile, 0, name, std::nullopt, std::nullopt);
  if (fault || m.file_writes_fail) {
    // Writes the first half, rounded down, before failing: 11 bytes leave 5 on disk. Without a
    // fault, `file_writes_fail` reports access denied.
    write_all(p, bytes.first(bytes.size() / 2));
    return failed(fault ? fault->error : kErrorAccessDenied);
  }
  // `write_all` can still fail, for example when the file appeared after the existence check; that
  // reports access denied.
  return write_all(p, bytes) || failed(kErrorAccessDenied);
}

bool move_file_replacing(const std::u16string& from, const std::u16string& to) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  const std::string source = utf16_to_utf8(from);
  const std::string target = utf16_to_utf8(to);
  // The destination is the logged target and what `target_contains` matches; the source goes in
  // the detail.
  m.log({"MoveFile", target, 0, 0, 0, source});
  if (const auto* f = m.take_fault(sim::FaultOn::MoveFile, 0, target, std::nullopt, std::nullopt))
    return failed(f->error);
  std::error_code ec;
  if (source.empty() || !fs::exists(source, ec)) return failed(source.empty() ? kErrorPathNotFound : missing_code(source));
  if (target.empty()) return failed(kErrorPathNotFound);
  const fs::path t(target);
  if (!t.parent_path().empty() && !fs::is_directory(t.parent_path(), ec)) return failed(kErrorPathNotFound);
  // A folder as destination is refused; a file there is replaced by the rename.
  if (fs::is_directory(t, ec)) return failed(kErrorAccessDenied);
  fs::rename(source, t, ec);
  return !ec || failed(kErrorAccessDenied);
}

bool delete_file(const std::u16string& path) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  const std::string name = utf16_to_utf8(path);
  m.log({"DeleteFile", name, 0, 0, 0, {}});
  std::error_code ec;
  // Only a regular file is removed. A folder, a missing path or a failed removal all report file
  // not found, and no fault applies to deletion.
  if (!name.empty() && fs::is_regular_file(name, ec) && fs::remove(name, ec)) return true;
  return failed(kErrorFileNotFound);
}

std::chrono::system_clock::time_point wall_now() {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  // A clock set with `set_wall_clock` stays fixed until cleared; otherwise the real clock is read.
  return m.wall_clock.value_or(std::chrono::system_clock::now());
}

}  // namespace varnokt::platform
