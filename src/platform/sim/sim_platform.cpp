// The platform seam over the simulated machine.
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <thread>

#include <fmt/format.h>

#include "platform/platform.h"
#include "platform/sim/machine_impl.h"
#include "support/bytes.h"
#include "support/text.h"

namespace varnokt::platform {

// Per-thread error code, so each calling thread reads back the code set by its own last failing
// call.
thread_local std::uint32_t t_last_error = 0;

// Stores `code` as this thread's last error and returns false, so a failing path can end with
// `return failed(code);`. sim_winusb.cpp declares and uses it too.
bool failed(std::uint32_t code) {
  t_last_error = code;
  return false;
}

namespace {


// Names a handle that has no open object for the call log, e.g. 12 becomes "0xc".
std::string hex_code(std::uint32_t code) {
  return fmt::format("0x{:x}", code);
}

}  // namespace

std::uint32_t last_error() { return t_last_error; }

// Works under the machine lock. Host controllers come from m.controllers in list order. USB
// devices come from m.pnp rows whose owner's interface is active and whose instance id still
// equals the owner's, so rows left behind by a changed owner are skipped. Any other class returns
// an empty list but is still logged.
std::vector<std::u16string> device_interface_paths(const Guid& interface_class) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  // The log labels every class other than the USB device class "host-controller", even classes
  // that return nothing.
  m.log({"SetupDiGetClassDevs", interface_class == kGuidUsbDevice ? "usb-device" : "host-controller", 0, 0, 0, {}});
  std::vector<std::u16string> out;
  if (interface_class == kGuidUsbHostController) {
    for (const auto& c : m.controllers) out.push_back(utf8_to_utf16(c->interface_path));
  } else if (interface_class == kGuidUsbDevice) {
    // SetupAPI lists interfaces in the order the devices arrived.
    for (const auto& r : m.pnp)
      if (r.owner && sim::interface_active(*r.owner) && r.entry.instance_id == r.owner->instance_id)
        out.push_back(utf8_to_utf16(sim::interface_path_of(*r.owner)));
  }
  return out;
}

// Resolves the path in this order: an injected CreateFile fault, a controller interface path, a
// hub name after the "\\.\" prefix, then an active device interface. Share, disposition and flags
// are ignored, and only the access mask is logged.
Handle create_file(const std::u16string& path, std::uint32_t access, std::uint32_t, std::uint32_t, std::uint32_t) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  const std::string p = utf16_to_utf8(path);
  m.log({"CreateFile", p, access, 0, 0, {}});
  // A matching fault is consumed and wins over any object that lives at the path.
  if (auto* f = m.take_fault(sim::FaultOn::CreateFile, 0, p, std::nullopt, std::nullopt)) {
    t_last_error = f->error;
    return kInvalidHandle;
  }
  std::optional<sim::OpenObject> obj;
  // The loop does not stop at a match. A later matching controller replaces the object, but an
  // open_error on any match returns at once.
  for (const auto& c : m.controllers)
    if (sim::same_path(c->interface_path, p)) {
      if (c->open_error) {
        t_last_error = *c->open_error;
        return kInvalidHandle;
      }
      obj = sim::OpenObject{sim::OpenObject::Kind::Controller, c->interface_path, nullptr, nullptr};
    }
  // Hubs are matched only when the path starts with the four-character prefix, which substr(4)
  // removes before comparing with the hub's name.
  if (!obj && p.starts_with("\\\\.\\")) {
    for (const auto& hub : m.all_hubs())
      if (sim::same_path(hub->name(), p.substr(4))) obj = sim::OpenObject{sim::OpenObject::Kind::Hub, p, hub, nullptr};
  }
  if (!obj) {
    for (const auto& placed : m.all_devices())
      if (sim::interface_active(*placed.device) && sim::same_path(sim::interface_path_of(*placed.device), p)) {
        // open_error applies only to devices whose service is not "WinUSB"; a WinUSB device opens
        // regardless.
        if (placed.device->service != "WinUSB" && placed.device->open_error) {
          t_last_error = *placed.device->open_error;
          return kInvalidHandle;
        }
        obj = sim::OpenObject{sim::OpenObject::Kind::DeviceFile, p, nullptr, placed.device};
      }
  }
  if (!obj) {
    t_last_error = kErrorFileNotFound;
    return kInvalidHandle;
  }
  // kernel handles and the interfaces from winusb_initialize share one counter, so their values do
  // not collide. For example, if next_handle is 0x100, this open gets 0x100 and the next call gets
  // 0x104.
  const Handle h = m.next_handle;
  m.next_handle += 4;
  m.handles.emplace(h, std::move(*obj));
  return h;
}

bool close_handle(Handle h) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  auto it = m.handles.find(h);
  // The log entry is written before the lookup fails, so an unknown handle still shows up, as its
  // hex value.
  m.log({"CloseHandle", it == m.handles.end() ? hex_code(static_cast<std::uint32_t>(h)) : it->second.path, 0, 0, 0, {}});
  if (it == m.handles.end()) return failed(kErrorInvalidHandle);
  m.handles.erase(it);
  return true;
}

// The decoded port and value serve only the log and fault matching. After that, an unknown handle
// fails; a Fail fault fails before any answer; otherwise answer_hub_ioctl fills `out` and
// `returned`, and a Short or ActualLength fault then adjusts the result.
bool device_io_control(Handle h, std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                       std::uint32_t& returned) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  returned = 0;
  auto it = m.handles.find(h);
  const std::string target = it == m.handles.end() ? std::string{} : it->second.path;
  std::optional<std::uint32_t> port;
  std::optional<std::uint16_t> value;
  if (in.size() >= 4) port = le32(in, 0);
  // For example, input bytes 03 00 00 00 00 00 00 02 give port 3 and value 0x0200.
  if (code == kIoctlGetDescriptorFromNodeConnection && in.size() >= 8) value = le16(in, 6);
  m.log({"DeviceIoControl", target, code, port.value_or(0), value.value_or(0), {}});
  if (it == m.handles.end()) return failed(kErrorInvalidHandle);

  // Copy the input first: callers pass one buffer for both directions.
  const std::vector<std::uint8_t> input(in.begin(), in.end());
  const sim::Fault* fault = m.take_fault(sim::FaultOn::DeviceIoControl, code, target, port, value);
  if (fault && fault->action == sim::FaultAction::Fail) return failed(fault->error);
  std::uint32_t error = 0;
  if (!sim::answer_hub_ioctl(m, it->second, code, input, out, returned, error)) return failed(error);
  // Short caps only the reported count; the bytes already written into `out` stay there.
  if (fault && fault->action == sim::FaultAction::Short) returned = std::min(returned, fault->bytes);
  if (fault && fault->action == sim::FaultAction::ActualLength) {
    // For example, an ActualLength of 0x1234 writes 34 12 00 00 at out[4..7] for the
    // connection-name request and at out[0..3] for any other code. Nothing is written when `out`
    // is too small.
    const std::size_t at = code == kIoctlGetNodeConnectionName ? 4 : 0;
    if (out.size() >= at + 4)
      for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(fault->actual_length >> (8 * i));
  }
  return true;
}

// Looks the code up in a fixed table and returns nullopt for any code not in it. For example,
// 0x80070005 becomes 5, which gives "Access is denied.\r\n".
std::optional<std::u16string> system_message(std::uint32_t id) {
  // HRESULT_FROM_WIN32 codes carry the same text as their Win32 code.
  if ((id & 0xFFFF0000u) == 0x80070000u) id &= 0xFFFF;
  static const std::pair<std::uint32_t, const char16_t*> kMessages[] = {
      {1, u"Incorrect function.\r\n"},
      {2, u"The system cannot find the file specified.\r\n"},
      {3, u"The system cannot find the path specified.\r\n"},
      {5, u"Access is denied.\r\n"},
      {6, u"The handle is invalid.\r\n"},
      {8, u"Not enough memory resources are available to process this command.\r\n"},
      {22, u"The device does not recognize the command.\r\n"},
      {31, u"A device attached to the system is not functioning.\r\n"},
      {32, u"The process cannot access the file because it is being used by another process.\r\n"},
      {50, u"The request is not supported.\r\n"},
      {80, u"The file exists.\r\n"},
      {87, u"The parameter is incorrect.\r\n"},
      {112, u"There is not enough space on the disk.\r\n"},
      {121, u"The semaphore timeout period has expired.\r\n"},
      {122, u"The data area passed to a system call is too small.\r\n"},
      {183, u"Cannot create a file when that file already exists.\r\n"},
      {740, u"The requested operation requires elevation.\r\n"},
      {1223, u"The operation was canceled by the user.\r\n"},
  };
  for (const auto& [code, text] : kMessages)
    if (code == id) return std::u16string(text);
  return std::nullopt;
}

RunResult run_captured(const std::u16string& program, const std::u16string& command_line,
                       std::uint32_t creation_flags) {
  return run_captured_in(program, command_line, creation_flags, {});
}

RunResult run_captured_in(const std::u16string& program, const std::u16string& command_line,
                          std::uint32_t creation_flags, const std::u16string& working_folder) {
  auto machine = sim::current();
  auto& m = machine->impl();
  // This is a unique_lock rather than a scoped_lock because the loop below must drop and retake it
  // around each pause.
  std::unique_lock lock(m.mu);
  sim::StandInAnswer answer = sim::run_stand_in(m, program, command_line, creation_flags, working_folder);
  // A script's pause is taken unlocked: the hot-plug monitor and the UI go on.
  while (answer.then) {
    m.log({"Start-Sleep", {}, static_cast<std::uint32_t>(answer.pause.count()), 0, 0, {}});
    // The pause function is copied while the lock is held, because set_pause may replace it once
    // the lock is dropped. With no pause function set, the script goes on at once.
    const auto pause = m.pause;
    lock.unlock();
    if (pause) pause(answer.pause);
    lock.lock();
    const auto rest = std::move(answer.then);
    answer = rest(m);
  }
  return std::move(answer.result);
}

// No process starts: the call is logged and the machine chooses the result code for the program.
std::uint32_t start_detached(const std::u16string& program, const std::u16string& command_line) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  m.log({"CreateProcess", utf16_to_utf8(program), 0, 0, 0, utf16_to_utf8(command_line)});
  return sim::detached_start_result(m, utf16_to_utf8(program));
}

std::u16string system_directory() { return u"C:\\Windows\\System32"; }

// Creates the machine's temp folder on the host if it is missing. A creation error is ignored and
// the path is returned anyway.
std::filesystem::path temp_dir() {
  auto machine = sim::current();
  const auto dir = machine->temp_folder();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

bool create_directory(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::create_directory(path, ec)) return true;
  // Without an error code, a false result from create_directory means the directory already
  // existed.
  return failed(ec ? kErrorPathNotFound : kErrorAlreadyExists);
}

bool remove_directory(const std::filesystem::path& path) {
  std::error_code ec;
  // Any failure, including a non-empty folder or a path that names a file, is reported as path not
  // found.
  if (std::filesystem::is_directory(path, ec) && std::filesystem::remove(path, ec)) return true;
  return failed(kErrorPathNotFound);
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

void sleep_for(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }
std::chrono::steady_clock::time_point monotonic_now() { return std::chrono::steady_clock::now(); }

// On glibc, hands free heap memory back to the system; elsewhere it does nothing.
void settle_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace varnokt::platform
