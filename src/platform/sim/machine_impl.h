#pragma once
// Internals of the simulated machine shared by its source files.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/sim/sim.h"

namespace varnokt::sim {

// A Plug and Play list entry, owned by a device while it is attached.
struct PnpRecord {
  PnpEntry entry;
  const Device* owner = nullptr;  // null for entries no hub reaches
};

struct OpenObject {
  enum class Kind { Controller, Hub, DeviceFile } kind;
  std::string path;
  std::shared_ptr<Hub> hub;        // Kind::Hub
  std::shared_ptr<Device> device;  // Kind::DeviceFile
};

struct Machine::Impl {
  mutable std::recursive_mutex mu;
  std::vector<std::unique_ptr<Controller>> controllers;
  std::vector<PnpRecord> pnp;
  std::map<platform::Handle, OpenObject> handles;
  struct WinUsbOpen {
    std::shared_ptr<Device> device;
    std::string path;
    std::map<std::uint8_t, std::uint32_t> timeouts;  // pipe -> PIPE_TRANSFER_TIMEOUT in ms
  };
  std::map<platform::WinUsbInterface, WinUsbOpen> winusb;
  platform::Handle next_handle = 0x100;
  std::vector<Call> calls;
  bool call_logging = true;
  std::vector<Fault> faults;
  bool powershell_present = true;
  bool latin1_output = false;
  bool file_writes_fail = false;
  std::optional<std::chrono::system_clock::time_point> wall_clock;
  std::map<Script, Bytes> script_outputs;
  std::map<std::string, Bytes> command_answers;
  std::vector<Printer> printers;
  std::vector<std::string> unrecognised;
  std::filesystem::path temp;
  bool owns_temp = true;  // removed with the machine
  unsigned hub_serial = 0;

  // The outside tools' world (shell_tools.cpp).
  bool elevated = true;
  std::map<std::string, std::uint32_t> start_errors;  // by lower-case executable name
  std::optional<std::uint32_t> pnputil_exit_code;
  std::vector<std::string> files;
  std::vector<std::string> where_matches;
  std::string current_folder = "C:\\Program Files\\Varnokt";
  std::optional<std::string> downloads = "C:\\Users\\tech\\Downloads";
  std::optional<std::uint32_t> shell_open_result;
  std::vector<std::pair<std::string, std::string>> printer_ports;  // name, host address
  std::vector<PnpEntry> phantoms;
  std::function<void(std::chrono::milliseconds)> pause;

  void log(Call c);
  // The first matching fault, consumed once; null when none applies.
  const Fault* take_fault(FaultOn on, std::uint32_t code, const std::string& target,
                          std::optional<std::uint32_t> port, std::optional<std::uint16_t> value,
                          std::optional<ControlKey> request = std::nullopt);
  // Every hub reachable from a working controller, root hubs first.
  std::vector<std::shared_ptr<Hub>> all_hubs() const;
  // Every attached device with its hub and port, in walk order.
  struct Placed {
    std::shared_ptr<Device> device;
    std::shared_ptr<Hub> hub;
    std::uint32_t port;
  };
  std::vector<Placed> all_devices() const;
  Fault last_fault_copy;
};

// Endpoint descriptors of the first alternate settings of the first
// configuration: the pipes a configured device has open (hub_driver.cpp).
std::vector<Bytes> open_pipes(const Device& d);
// Hub-driver replies (hub_driver.cpp).
bool answer_hub_ioctl(Machine::Impl& m, const OpenObject& obj, std::uint32_t code, std::span<const std::uint8_t> in,
                      std::span<std::uint8_t> out, std::uint32_t& returned, std::uint32_t& error);

// Standard requests a device answers by itself (winusb_device.cpp).
std::optional<Bytes> standard_descriptor(const Device& d, std::uint16_t value);

// What the stand-in answers. A script that pauses (Start-Sleep) gives the
// pause and the rest of its run, which goes on, the machine locked again,
// after the pause was taken with the machine unlocked.
struct StandInAnswer {
  // Implicit: a plain answer is a whole run.
  StandInAnswer(platform::RunResult r) : result(std::move(r)) {}
  StandInAnswer(std::chrono::milliseconds p, std::function<StandInAnswer(Machine::Impl&)> rest)
      : pause(p), then(std::move(rest)) {}
  platform::RunResult result;
  std::chrono::milliseconds pause{0};
  std::function<StandInAnswer(Machine::Impl&)> then;
};

// The system programs' stand-in (shell.cpp).
StandInAnswer run_stand_in(Machine::Impl& m, const std::u16string& program, const std::u16string& command_line,
                           std::uint32_t flags, const std::u16string& folder);
// The shapes and helpers the stand-in's answers share (shell.cpp).
std::string live_status(const PnpRecord& r);
const PnpRecord* lookup_device(const Machine::Impl& m, std::uint16_t vid, std::uint16_t pid);
std::optional<std::vector<std::uint16_t>> match_template(std::string_view script, std::string_view tmpl);
bool like(std::string_view text, std::string_view pattern);
// Format-Table -AutoSize | Out-String: an empty line, the heading, its
// underline, the rows, two empty lines; CRLF, trailing blanks cut.
std::string format_table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows);
platform::RunResult output(Machine::Impl& m, const std::string& text);
platform::RunResult silent();

// The tools' scripts and programs (shell_tools.cpp): an answer when the
// script or the program is theirs.
std::optional<StandInAnswer> answer_tool_command(Machine::Impl& m, const std::string& script);
std::optional<StandInAnswer> answer_tool_program(Machine::Impl& m, const std::string& program,
                                                 const std::vector<std::string>& args, const std::string& folder);
const std::string* tool_script_text(Script s);
// Whether the path is one of the machine's files (sim_tools.cpp).
bool known_file(const Machine::Impl& m, const std::string& path);
// A detached start (start_detached): 0, or the code it fails with.
std::uint32_t detached_start_result(Machine::Impl& m, const std::string& program);
// Whether a device's interface path is there to list and open.
inline bool interface_active(const Device& d) { return d.has_interface && !d.disabled; }
// The printer probe's list of USB printers, when `command` is its command
// (shell_printers.cpp).
std::optional<std::string> answer_printer_list(const Machine::Impl& m, const std::string& command);
// CommandLineToArgvW's splitting rules.
std::vector<std::u16string> split_command_line(std::u16string_view line);

// The device-interface path SetupAPI lists for a device.
std::string interface_path_of(const Device& d);
// Case-insensitive ASCII comparison, as Windows compares paths.
bool same_path(std::string_view a, std::string_view b);
std::string device_string(const Device& d, std::uint8_t index);

}  // namespace varnokt::sim
