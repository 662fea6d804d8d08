#pragma once
// Internals of the simulated machine shared by its source files.

#include <filesystem>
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

// Hub-driver replies (hub_driver.cpp).
bool answer_hub_ioctl(Machine::Impl& m, const OpenObject& obj, std::uint32_t code, std::span<const std::uint8_t> in,
                      std::span<std::uint8_t> out, std::uint32_t& returned, std::uint32_t& error);

// Standard requests a device answers by itself (winusb_device.cpp).
std::optional<Bytes> standard_descriptor(const Device& d, std::uint16_t value);

// The system programs' stand-in (shell.cpp).
platform::RunResult run_stand_in(Machine::Impl& m, const std::u16string& program, const std::u16string& command_line,
                                 std::uint32_t flags);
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
