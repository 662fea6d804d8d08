// The simulated machine's side of the outside tools: its settings, and the
// seam's file test, shell open and Downloads folder over them.
#include "platform/platform.h"
#include "platform/sim/machine_impl.h"
#include "support/text.h"

namespace varnokt::sim {

// Only paths registered through add_file count, compared with same_path. Callers must already hold
// m.mu, as both callers here do.
bool known_file(const Machine::Impl& m, const std::string& path) {
  for (const auto& f : m.files)
    if (same_path(f, path)) return true;
  return false;
}

// Each setter takes the machine lock, so a test can change the machine while platform calls run on
// other threads.
void Machine::set_elevated(bool on) {
  std::scoped_lock lock(impl_->mu);
  impl_->elevated = on;
}
void Machine::set_start_error(std::string executable, std::uint32_t code) {
  std::scoped_lock lock(impl_->mu);
  // The key is lower-cased, so "PnPUtil.exe" and "pnputil.exe" share one entry and the later call
  // wins.
  impl_->start_errors[ascii_lower(executable)] = code;
}
void Machine::set_pnputil_exit_code(std::optional<std::uint32_t> code) {
  std::scoped_lock lock(impl_->mu);
  impl_->pnputil_exit_code = code;
}
void Machine::add_file(std::string path) {
  std::scoped_lock lock(impl_->mu);
  impl_->files.push_back(std::move(path));
}
void Machine::add_where_match(std::string path) {
  std::scoped_lock lock(impl_->mu);
  impl_->where_matches.push_back(std::move(path));
}
void Machine::set_current_folder(std::string folder) {
  std::scoped_lock lock(impl_->mu);
  impl_->current_folder = std::move(folder);
}
void Machine::set_downloads_folder(std::optional<std::string> folder) {
  std::scoped_lock lock(impl_->mu);
  impl_->downloads = std::move(folder);
}
void Machine::set_shell_open_result(std::optional<std::uint32_t> code) {
  std::scoped_lock lock(impl_->mu);
  impl_->shell_open_result = code;
}
void Machine::add_printer_port(std::string name, std::string host_address) {
  std::scoped_lock lock(impl_->mu);
  impl_->printer_ports.emplace_back(std::move(name), std::move(host_address));
}
void Machine::add_phantom_entry(PnpEntry e) {
  std::scoped_lock lock(impl_->mu);
  impl_->phantoms.push_back(std::move(e));
}
// An empty function makes run_captured_in continue a paused script without waiting.
void Machine::set_pause(std::function<void(std::chrono::milliseconds)> pause) {
  std::scoped_lock lock(impl_->mu);
  impl_->pause = std::move(pause);
}

}  // namespace varnokt::sim

namespace varnokt::platform {

// The host disk is never consulted: only files added to the machine exist.
bool file_exists(const std::u16string& path) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  const std::string p = utf16_to_utf8(path);
  m.log({"GetFileAttributes", p, 0, 0, 0, {}});
  return sim::known_file(m, p);
}

std::uint32_t shell_open(const std::u16string& file, const std::u16string& parameters) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  const std::string p = utf16_to_utf8(file);
  m.log({"ShellExecuteEx", p, 0, 0, 0, utf16_to_utf8(parameters)});
  // A set result is returned for every file, known or not. Without one, a known file gives 0 and
  // any other gives file not found.
  if (m.shell_open_result) return *m.shell_open_result;
  return sim::known_file(m, p) ? 0 : kErrorFileNotFound;
}

// The simulated shell shows no prompts, so it has no use for the window.
void set_owner_window(WindowHandle) {}

std::optional<std::u16string> downloads_folder() {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  m.log({"SHGetKnownFolderPath", "Downloads", 0, 0, 0, {}});
  // Returns nullopt when no folder has been set, or after the folder was cleared with nullopt.
  if (!m.downloads) return std::nullopt;
  return utf8_to_utf16(*m.downloads);
}

}  // namespace varnokt::platform
