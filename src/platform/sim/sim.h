#pragma once
// The simulated Windows machine behind the sim platform: host controllers,
// hubs and devices that answer the hub-driver requests byte-exactly, a
// Plug and Play list, and a stand-in for the system programs that recognises
// the program's fixed scripts. Tests build their own topologies in a few
// lines and inject faults; the program, started on Linux, shows the bench.
//
//   auto m = std::make_shared<sim::Machine>();
//   auto& root = m->add_controller().root_hub();
//   root.attach(1, sim::device(0x046D, 0xC077).strings("Logitech", "USB Optical Mouse", "")
//                      .config(sim::ConfigBuilder().interface(0, 0, 3, 1, 2).endpoint(0x81, 3, 4, 10)));
//   sim::install(m);
//
// Every platform call locks the machine, so the UI thread, jobs and the
// hot-plug monitor may use it at once. The builder methods lock too.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace varnokt::sim {

using Bytes = std::vector<std::uint8_t>;

// Builds one raw configuration descriptor. bNumInterfaces (the distinct
// interface numbers), wTotalLength and each interface's bNumEndpoints are
// computed unless overridden.
class ConfigBuilder {
 public:
  explicit ConfigBuilder(std::uint8_t value = 1, std::uint8_t attributes = 0x80, std::uint8_t max_power_2ma = 50,
                         std::uint8_t i_configuration = 0);
  ConfigBuilder& interface(std::uint8_t number, std::uint8_t alternate, std::uint8_t cls, std::uint8_t sub,
                           std::uint8_t proto, std::uint8_t i_interface = 0);
  // Overrides bNumEndpoints of the interface added last (to make it lie).
  ConfigBuilder& num_endpoints(std::uint8_t n);
  ConfigBuilder& endpoint(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet,
                          std::uint8_t interval);
  // Any other descriptor (IAD, class-specific, companion), appended as given.
  ConfigBuilder& raw(Bytes descriptor);
  ConfigBuilder& total_length(std::uint16_t n);  // overrides wTotalLength
  Bytes build() const;

 private:
  struct Item {
    Bytes bytes;
    bool is_interface = false;
    std::optional<std::uint8_t> endpoints_override;
  };
  std::uint8_t value_, attributes_, max_power_, i_configuration_;
  std::optional<std::uint16_t> total_override_;
  std::vector<Item> items_;
};

class Hub;
struct Device;

// One Plug and Play entry, in the order of the list.
struct PnpEntry {
  std::string friendly_name;  // empty: printed as null
  std::string instance_id;
  std::string pnp_class;
  std::string status;
};

// A control request as the device sees it.
struct ControlKey {
  std::uint8_t request_type = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  friend auto operator<=>(const ControlKey&, const ControlKey&) = default;
};

// What a device does once opened through WinUSB. Standard GET_DESCRIPTOR
// requests are answered from the same bytes the hub driver serves; anything
// else comes from these tables or the hooks, and stalls otherwise.
struct WinUsbModel {
  std::map<ControlKey, Bytes> control_replies;  // data of IN requests
  std::set<ControlKey> control_accepts;         // OUT requests that succeed
  // Consulted first; nullopt lets the tables answer, a value in `stall` stalls.
  std::function<std::optional<Bytes>(Device&, const ControlKey&, const Bytes& out_data, bool& stall)> on_control;
  std::set<ControlKey> control_silent;           // IN or OUT requests never answered: time out (121)
  // Replies per IN endpoint, oldest first. A read shorter than the packet
  // takes its start and leaves the rest for the next read.
  std::map<std::uint8_t, std::deque<Bytes>> in_queues;
  std::map<std::uint8_t, Bytes> in_steady;  // answered to every read while the endpoint's queue is empty
  std::map<std::uint8_t, std::vector<Bytes>> written;   // what each OUT endpoint received
  std::vector<std::pair<ControlKey, Bytes>> control_out;  // OUT requests with their data
  std::set<std::uint8_t> stalled;                       // pipes that stall (error 31)
  // Called after an OUT transfer; may queue IN replies.
  std::function<void(Device&, std::uint8_t pipe, const Bytes& data)> on_write;
  // A driver that reports more bytes than the buffer holds.
  std::optional<std::uint32_t> lie_transferred;
  // A driver that reports this count for every write to the OUT pipe.
  std::map<std::uint8_t, std::uint32_t> lie_written;
};

// One simulated device: what the hub driver reports for its port, what it
// answers to descriptor requests, and how Plug and Play lists it.
struct Device {
  Bytes descriptor = Bytes(18, 0);  // the 18-byte device descriptor, raw
  std::uint8_t speed = 2;           // the connection's Speed byte
  std::vector<Bytes> configs;       // answered at configuration index 0, 1, ...
  std::map<std::uint8_t, std::u16string> strings;  // string index -> UTF-16 units
  std::map<std::uint8_t, Bytes> raw_strings;       // string index -> exact reply, overriding `strings`

  // Plug and Play. An empty instance id is made from VID, PID and the
  // serial (or a location id) when the device is attached.
  std::string instance_id;
  std::string friendly_name;
  std::string pnp_class = "USB";
  std::string status = "OK";
  bool listed = true;                       // shown in the Plug and Play list
  struct Function {
    std::string instance_id;
    std::string name;  // empty: the device's own friendly name
  };
  std::vector<Function> functions;          // entries listed right after it (composite functions)
  std::vector<PnpEntry> children;     // other entries it brings (a disk, a HID collection)
  // SelectiveSuspendEnabled under its Device Parameters key, as PowerShell
  // prints the value ("1", "0", "1 0 0 0" for a binary one); absent: not set.
  std::optional<std::string> selective_suspend;

  // Device interface of class USB device; absent on a class-driver device.
  bool has_interface = true;
  std::string service = "WinUSB";  // bound driver service
  std::string inf = "winusb.inf";  // its DEVPKEY_Device_DriverInfPath
  std::string driver_version = "10.0.22621.2506";
  // Disabled through Plug and Play: still listed (status Error), its
  // interface path gone. `enable_fails`: Enable-PnpDevice fails on it.
  bool disabled = false;
  bool enable_fails = false;

  // Opening through WinUSB: only while `service` is "WinUSB". Otherwise
  // CreateFile fails with `open_error` when it is set, else WinUsb_Initialize
  // fails with `initialize_error`.
  std::optional<std::uint32_t> open_error;
  std::uint32_t initialize_error = 1;  // ERROR_INVALID_FUNCTION
  WinUsbModel winusb;
  Bytes bos;  // BOS descriptor set, empty: GET_DESCRIPTOR(BOS) stalls

  // Set by attach_hub: the downstream hub this device is.
  std::shared_ptr<Hub> hub;
  // A hub whose connection-name reply names this hub instead of one of its
  // own: a driver that reports a loop.
  std::optional<std::string> named_hub;

  // Builder helpers (all return *this).
  Device& usb(std::uint16_t bcd);
  Device& release(std::uint16_t bcd_device);
  Device& cls(std::uint8_t cls, std::uint8_t sub, std::uint8_t proto);
  Device& max_packet0(std::uint8_t n);
  // Sets iManufacturer/iProduct/iSerialNumber to 1/2/3 for each non-empty text.
  Device& strings3(const std::string& manufacturer, const std::string& product, const std::string& serial);
  Device& string(std::uint8_t index, const std::u16string& units);
  Device& config(const ConfigBuilder& c);  // appends and bumps bNumConfigurations
  Device& at_speed(std::uint8_t s);
  Device& named(std::string friendly);
  Device& unlisted();
  Device& class_driver(std::string service_name);  // no WinUSB interface path
  Device& function(std::string instance_id, std::string name = {});
  Device& naming_hub(std::string hub_name);  // sets `named_hub`

  std::uint16_t vid() const;
  std::uint16_t pid() const;
};

// A device with the given VID and PID: USB 2.0, bMaxPacketSize0 64, no
// configurations or strings yet, high speed.
Device device(std::uint16_t vid, std::uint16_t pid);

class Machine;

class Hub {
 public:
  Hub(Machine& m, std::string name, std::uint8_t ports);
  // Attaches a device at a 1-based port; returns the stored device.
  Device& attach(std::uint32_t port, Device d);
  // Attaches `d` as an external hub with `ports` downstream ports.
  Hub& attach_hub(std::uint32_t port, Device d, std::uint8_t ports);
  // Removes the device at the port (and its Plug and Play entries).
  void detach(std::uint32_t port);
  const std::string& name() const { return name_; }
  std::uint8_t port_count() const { return ports_; }
  Device* at(std::uint32_t port);

 private:
  friend class Machine;
  Machine& machine_;
  std::string name_;  // without the "\\.\" prefix
  std::uint8_t ports_;
  std::map<std::uint32_t, std::shared_ptr<Device>> devices_;
};

struct Controller {
  std::string interface_path;                // what SetupAPI lists
  std::optional<std::uint32_t> open_error;   // set: CreateFile fails with it
  std::shared_ptr<Hub> root;                 // absent: the root-hub name request fails
  Hub& root_hub() { return *root; }
};


// A recorded platform call, for order and absence checks.
struct Call {
  std::string op;      // "SetupDiGetClassDevs", "CreateFile", "CloseHandle", "DeviceIoControl", "CreateProcess", ...
  std::string target;  // the path of the handle, file or program
  std::uint32_t code = 0;   // control code
  std::uint32_t port = 0;   // ConnectionIndex of a hub request
  std::uint16_t value = 0;  // wValue of a descriptor request
  std::string detail;       // e.g. the command line of a process
  // WinUSB transfers: wLength of a control transfer or the buffer size of a
  // pipe transfer, and the PIPE_TRANSFER_TIMEOUT in force on the pipe
  // (0: none set, which waits for ever).
  std::uint32_t length = 0;
  std::uint32_t timeout_ms = 0;
  std::string folder;       // the working folder a process was started in (empty: ours)
};

enum class FaultAction {
  Fail,          // the call fails with `error` (for a transfer: 31 stalls, 121 times out)
  Short,         // the reply's returned count is cut to `bytes`
  ActualLength,  // the ActualLength field of a name reply says `actual_length`
  Empty,         // a WinUSB transfer succeeds with no data, whatever the device holds
};

// WinUSB faults come before the device: a failed or empty transfer leaves
// its IN queue and its hooks untouched. A short IN read drops the rest of
// the packet it cut, as a device that ends its transfer early.
//
// ReadFile, WriteFile and MoveFile are the user's files (read_file,
// write_new_file, move_file_replacing); `target_contains` matches their path
// (for MoveFile the destination). A failed WriteFile leaves the new file
// behind half written, as a full disk would.
enum class FaultOn { DeviceIoControl, CreateFile, WriteFile, ReadFile, MoveFile, ControlTransfer, ReadPipe, WritePipe };

// Applies to every matching call; `times` < 0 means always. The first `skip`
// matching calls pass untouched, so skip = N - 1 hits the Nth.
struct Fault {
  FaultOn on = FaultOn::DeviceIoControl;
  std::uint32_t code = 0;                       // control code; 0 matches any
  std::optional<std::string> target_contains;   // substring of the handle's (or interface's) path
  std::optional<std::uint32_t> port;            // ConnectionIndex; the pipe of a pipe transfer
  std::optional<std::uint16_t> value;           // descriptor request wValue
  std::optional<ControlKey> request;            // the control request; absent matches any
  FaultAction action = FaultAction::Fail;
  std::uint32_t error = platform::kErrorGenFailure;
  std::uint32_t bytes = 0;
  std::uint32_t actual_length = 0;
  int times = -1;
  int skip = 0;
};

// A printer as the system's printer list (Get-Printer) shows it.
struct Printer {
  std::string name;
  std::string driver;
  std::string port;  // "USB001", "PORTPROMPT:", ...
};

// The program's fixed scripts that the stand-in recognises.
enum class Script {
  Enumeration,
  PowerStatus,
  Wmi,
  PnpEntries,
  PrinterPorts,
  FriendlyName,
  SelectiveSuspend,
  PowerCycle,
  DriverQuery,
  ResetDriver,
};

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Host controllers in SetupAPI order; the position counts every one.
  Controller& add_controller(std::uint8_t root_ports = 4);
  void add_failing_controller(std::uint32_t open_error = platform::kErrorAccessDenied);
  void add_controller_without_root_hub();

  // A Plug and Play entry that no hub reaches.
  void add_pnp_entry(PnpEntry e);
  std::vector<PnpEntry> pnp_entries() const;

  // The system programs. PowerShell missing: its start fails with error 2.
  void set_powershell_present(bool present);
  // The system's printers, in the order Get-Printer lists them.
  void add_printer(Printer p);
  // Replaces the stand-in's answer to one script with these exact bytes.
  void set_script_output(Script s, Bytes out);
  void clear_script_output(Script s);
  // Answers a -Command script of exactly this text (for tests of the runner).
  void answer_command(std::string script, Bytes out);

  void inject(Fault f);
  void clear_faults();
  void set_file_writes_fail(bool fail);
  // The wall clock reads this from now on; nothing: the real clock.
  void set_wall_clock(std::optional<std::chrono::system_clock::time_point> t);
  // Non-ASCII characters of the stand-in's output come as single Latin-1
  // bytes, the way a console code page writes them (invalid UTF-8).
  void set_console_code_page_output(bool on);
  // The call log is on by default; the built-in bench turns it off so a
  // long-running program does not grow it.
  void set_call_logging(bool on);

  std::vector<Call> calls() const;
  void clear_calls();
  std::size_t count_calls(const std::string& op, std::uint32_t code = 0) const;
  std::size_t open_handles() const;
  std::size_t open_winusb_interfaces() const;
  // The attached device with this VID and PID (the first in walk order).
  Device* find(std::uint16_t vid, std::uint16_t pid);
  // Commands the stand-in did not recognise (tests expect none).
  std::vector<std::string> unrecognised() const;

  // The folder the simulated temp folder lives in (a real folder on disk).
  std::filesystem::path temp_folder() const;
  // One temp folder for every run of the program, kept between runs: the
  // bench lives as long as the process and is never torn down, so a folder
  // of its own would be left behind at every exit.
  void use_shared_temp_folder();

  // --- What the port, power and driver tools meet -----------------------------------
  // Elevated (the default): registry writes under HKLM and disabling or
  // enabling a device succeed only while this is on.
  void set_elevated(bool on);
  // A start of this system program ("pnputil.exe", "where.exe", "cmd.exe")
  // fails with `code`; 0 lets it start again.
  void set_start_error(std::string executable, std::uint32_t code);
  // pnputil's exit code; unset: 0 when elevated, 5 (access denied) otherwise.
  void set_pnputil_exit_code(std::optional<std::uint32_t> code);
  // Files that exist; what `where` finds along the PATH (one per line, each
  // as given, existing or not); the folder `where` looks in first when it
  // is started without a working folder of its own.
  void add_file(std::string path);
  void add_where_match(std::string path);
  void set_current_folder(std::string folder);
  // The user's Downloads folder; nothing: the known-folder query fails.
  void set_downloads_folder(std::optional<std::string> folder);
  // What ShellExecuteEx "open" gives: this code, or when unset 0 for an
  // existing file and 2 for any other.
  void set_shell_open_result(std::optional<std::uint32_t> code);
  void add_printer_port(std::string name, std::string host_address = {});
  // A Plug and Play entry of a device that is not present: seen only by
  // queries without -PresentOnly. A detached device leaves its entries so.
  void add_phantom_entry(PnpEntry e);
  // How a script's Start-Sleep passes; it runs with the machine unlocked.
  // Unset (the default): at once. The bench waits for real.
  void set_pause(std::function<void(std::chrono::milliseconds)> pause);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Hub;
  std::unique_ptr<Impl> impl_;
};

// The machine the platform functions talk to. Until one is installed, the
// built-in bench is.
void install(std::shared_ptr<Machine> m);
std::shared_ptr<Machine> current();
// A new bench with a temp folder of its own, removed with it.
std::shared_ptr<Machine> make_bench();
// The bench's drivers, printer port, absent device, Zadig and pauses.
void add_bench_tools(Machine& m);
// The bench's device for the transfer console (bench_console.cpp), attached
// at the port with the faults of its missing pipes; tests attach it to
// machines of their own.
Device& attach_console_bench(Machine& m, Hub& hub, std::uint32_t port);

// The program's fixed scripts as the stand-in knows them (its own copies).
const std::string& script_text(Script s);

}  // namespace varnokt::sim
