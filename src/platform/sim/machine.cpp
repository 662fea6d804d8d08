// The simulated machine: topology, Plug and Play list, call log and faults.
#include <unistd.h>

#include <atomic>

#include <fmt/format.h>

#include "platform/sim/machine_impl.h"
#include "support/text.h"

namespace varnokt::sim {
namespace {

constexpr const char* kHubInterfaceGuid = "{f18a0e88-c30c-11d0-8815-00a0c906bed8}";

// Standard 32-bit FNV-1a, using its offset basis and prime, so a name always hashes to the same
// value.
std::uint32_t fnv1a(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::string default_pnp_class(const Device& d) {
  std::uint8_t cls = d.descriptor[4];
  // A device with class 0 takes the class of its first interface, but only when the descriptor
  // right after the 9-byte configuration header is an interface (type at 10, class at 14).
  if (cls == 0 && !d.configs.empty() && d.configs[0].size() >= 18 && d.configs[0][10] == 4) cls = d.configs[0][14];
  switch (cls) {
    case 0x01: return "MEDIA";
    case 0x03: return "HIDClass";
    case 0x06: return "Image";
    case 0x07: return "Printer";
    case 0x08: return "DiskDrive";
    case 0x09: return "USB";
    case 0x0B: return "SmartCardReader";
    case 0x0E: return "Camera";
    case 0x02: return "Ports";
    default: return "USBDevice";
  }
}

}  // namespace

std::string device_string(const Device& d, std::uint8_t index) {
  // Index 0 means the device has no such string, so the result is empty.
  if (index == 0) return {};
  auto it = d.strings.find(index);
  return it == d.strings.end() ? std::string{} : utf16_to_utf8(it->second);
}

bool same_path(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }

std::string interface_path_of(const Device& d) {
  std::string id = d.instance_id;
  for (char& c : id)
    if (c == '\\') c = '#';
  return "\\\\?\\" + ascii_lower(id) + "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
}

void Machine::Impl::log(Call c) {
  if (call_logging) calls.push_back(std::move(c));
}

const Fault* Machine::Impl::take_fault(FaultOn on, std::uint32_t code, const std::string& target,
                                       std::optional<std::uint32_t> port, std::optional<std::uint16_t> value,
                                       std::optional<ControlKey> request) {
  // Faults are tried in the order they were injected, and only the first one that matches fires.
  for (auto& f : faults) {
    // times 0 means the fault is spent; a negative count never runs out, because it is only
    // decremented while positive.
    if (f.on != on || f.times == 0) continue;
    if (f.code != 0 && f.code != code) continue;
    if (f.target_contains && ascii_lower(target).find(ascii_lower(*f.target_contains)) == std::string::npos) continue;
    // A port, value or request set on the fault matches only a call that supplies the same one.
    if (f.port && (!port || *f.port != *port)) continue;
    if (f.value && (!value || *f.value != *value)) continue;
    if (f.request && (!request || *f.request != *request)) continue;
    // Each matching call consumed by skip passes through unfaulted before the fault fires.
    if (f.skip > 0) {
      --f.skip;
      continue;
    }
    if (f.times > 0) --f.times;
    // The result points at one stored copy, which the next fault taken overwrites.
    last_fault_copy = f;
    return &last_fault_copy;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Hub>> Machine::Impl::all_hubs() const {
  std::vector<std::shared_ptr<Hub>> out;
  for (const auto& c : controllers)
    if (c->root && !c->open_error) out.push_back(c->root);
  // Walks by index because push_back can reallocate the vector; hubs found below are appended, so
  // the order is breadth-first.
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& [port, dev] : out[i]->devices_)
      if (dev->hub) out.push_back(dev->hub);
  return out;
}

std::vector<Machine::Impl::Placed> Machine::Impl::all_devices() const {
  std::vector<Placed> out;
  for (const auto& hub : all_hubs())
    for (const auto& [port, dev] : hub->devices_) out.push_back({dev, hub, port});
  return out;
}

// --- Hub ---------------------------------------------------------------------

Hub::Hub(Machine& m, std::string name, std::uint8_t ports) : machine_(m), name_(std::move(name)), ports_(ports) {}

Device* Hub::at(std::uint32_t port) {
  std::scoped_lock lock(machine_.impl().mu);
  auto it = devices_.find(port);
  return it == devices_.end() ? nullptr : it->second.get();
}

Device& Hub::attach(std::uint32_t port, Device d) {
  auto& m = machine_.impl();
  std::scoped_lock lock(m.mu);
  if (port == 0 || port > ports_) throw std::out_of_range(fmt::format("hub has no port {}", port));
  // A device already on the port is detached first, so its PnP records become phantoms before the
  // new device is listed.
  if (devices_.count(port)) detach(port);
  if (d.instance_id.empty()) {
    // With no serial string, the tail comes from the hub's name and the port, so reattaching at
    // the same place gives the same instance ID.
    const std::string serial = device_string(d, d.descriptor[16]);
    const std::string tail =
        serial.empty() ? fmt::format("5&{:x}&0&{}", fnv1a(name_), port) : serial;
    d.instance_id = fmt::format("USB\\VID_{:04X}&PID_{:04X}\\{}", d.vid(), d.pid(), tail);
  }
  // The friendly name defaults to the product string (index at byte 15), or stays empty if there
  // is none.
  if (d.friendly_name.empty()) d.friendly_name = device_string(d, d.descriptor[15]);
  auto stored = std::make_shared<Device>(std::move(d));
  devices_[port] = stored;
  if (stored->listed) {
    // A PnP class left at "USB" is replaced by the one derived from the descriptors.
    const std::string cls = stored->pnp_class == "USB" ? default_pnp_class(*stored) : stored->pnp_class;
    // An unlisted device stays on the hub but gets no PnP entry. Each function shares the device's
    // class and status, and children are added as they are; all of them are owned by the device so
    // detach can find them.
    m.pnp.push_back({{stored->friendly_name, stored->instance_id, cls, stored->status}, stored.get()});
    for (const auto& f : stored->functions)
      m.pnp.push_back({{f.name.empty() ? stored->friendly_name : f.name, f.instance_id, cls, stored->status},
                       stored.get()});
    for (const auto& child : stored->children) m.pnp.push_back({child, stored.get()});
  }
  return *stored;
}

Hub& Hub::attach_hub(std::uint32_t port, Device d, std::uint8_t ports) {
  auto& m = machine_.impl();
  std::scoped_lock lock(m.mu);
  // The serial grows with every hub added, so hubs attached at the same parent port at different
  // times get different names.
  const unsigned serial = ++m.hub_serial;
  // The class is forced to hub before attach, so the derived PnP class comes out as "USB".
  d.descriptor[4] = 0x09;
  auto hub = std::make_shared<Hub>(
      machine_, fmt::format("USB#VID_{:04X}&PID_{:04X}#6&{:x}&0&{}#{}", d.vid(), d.pid(), fnv1a(name_) + serial, port,
                            kHubInterfaceGuid),
      ports);
  d.hub = hub;
  if (d.pnp_class == "USB" && d.friendly_name.empty()) d.friendly_name = "Generic USB Hub";
  attach(port, std::move(d));
  return *hub;
}

void Hub::detach(std::uint32_t port) {
  auto& m = machine_.impl();
  std::scoped_lock lock(m.mu);
  auto it = devices_.find(port);
  if (it == devices_.end()) return;
  // A hub takes everything below it along.
  if (it->second->hub)
    while (!it->second->hub->devices_.empty()) it->second->hub->detach(it->second->hub->devices_.begin()->first);
  // Every device below has been removed by now; this pointer identifies the records to retire
  // before the map lets go of the device.
  const Device* gone = it->second.get();
  // Plug and Play keeps what it knew of a removed device, as not present.
  for (const auto& r : m.pnp)
    if (r.owner == gone) {
      PnpEntry e = r.entry;
      // Each record owned by the device is copied into phantoms with status "Unknown" and then
      // erased from the live list.
      e.status = "Unknown";
      m.phantoms.push_back(std::move(e));
    }
  std::erase_if(m.pnp, [&](const PnpRecord& r) { return r.owner == gone; });
  devices_.erase(it);
}

// --- Machine -----------------------------------------------------------------

Machine::Machine() : impl_(std::make_unique<Impl>()) {
  // The process ID keeps separate processes apart, and the counter keeps several machines within
  // one process apart.
  static std::atomic<unsigned> counter{0};
  impl_->temp = std::filesystem::temp_directory_path() /
                fmt::format("varnokt-sim-{}-{}", static_cast<long>(::getpid()), counter++) / "Temp";
}

Machine::~Machine() {
  std::error_code ec;
  // Removes the per-machine folder above Temp, and only when the machine still owns it; the
  // error_code overload keeps a failed removal from throwing.
  if (impl_->owns_temp) std::filesystem::remove_all(impl_->temp.parent_path(), ec);
}

Controller& Machine::add_controller(std::uint8_t root_ports) {
  std::scoped_lock lock(impl_->mu);
  // n counts from 1, so each controller gets a different device ID and index in its path.
  const auto n = impl_->controllers.size() + 1;
  auto c = std::make_unique<Controller>();
  c->interface_path = fmt::format("\\\\?\\pci#ven_8086&dev_{:04x}&subsys_00000000&rev_10#3&11583659&0&{:02x}#"
                                  "{{3abf6f2d-71c4-462a-8a92-1e6861e6af27}}",
                                  0xA36D + n, 0xA0 + n);
  // The root hub's name comes from a hash of the controller path, so it is fixed for a given
  // controller number.
  c->root = std::make_shared<Hub>(*this, fmt::format("USB#ROOT_HUB30#4&{:x}&0&0#{}", fnv1a(c->interface_path),
                                                     kHubInterfaceGuid),
                                  root_ports);
  // The root hub's entry has no owner, so detach never removes or retires it.
  impl_->pnp.push_back({{"USB Root Hub (USB 3.0)",
                         fmt::format("USB\\ROOT_HUB30\\4&{:x}&0&0", fnv1a(c->interface_path)), "USB", "OK"},
                        nullptr});
  impl_->controllers.push_back(std::move(c));
  return *impl_->controllers.back();
}

void Machine::add_failing_controller(std::uint32_t open_error) {
  std::scoped_lock lock(impl_->mu);
  // all_hubs skips a controller that has an open error, so nothing below its root is ever found.
  add_controller(2).open_error = open_error;
}

void Machine::add_controller_without_root_hub() {
  std::scoped_lock lock(impl_->mu);
  // Without a root, asking this controller for its root-hub name fails.
  add_controller(2).root.reset();
}

void Machine::add_pnp_entry(PnpEntry e) {
  std::scoped_lock lock(impl_->mu);
  impl_->pnp.push_back({std::move(e), nullptr});
}

std::vector<PnpEntry> Machine::pnp_entries() const {
  std::scoped_lock lock(impl_->mu);
  std::vector<PnpEntry> out;
  // Phantoms are not included; only live entries are returned.
  for (const auto& r : impl_->pnp) out.push_back(r.entry);
  return out;
}

void Machine::set_powershell_present(bool present) {
  std::scoped_lock lock(impl_->mu);
  impl_->powershell_present = present;
}
void Machine::set_script_output(Script s, Bytes out) {
  std::scoped_lock lock(impl_->mu);
  impl_->script_outputs[s] = std::move(out);
}
void Machine::clear_script_output(Script s) {
  std::scoped_lock lock(impl_->mu);
  impl_->script_outputs.erase(s);
}
void Machine::answer_command(std::string script, Bytes out) {
  std::scoped_lock lock(impl_->mu);
  impl_->command_answers[std::move(script)] = std::move(out);
}
void Machine::inject(Fault f) {
  std::scoped_lock lock(impl_->mu);
  impl_->faults.push_back(std::move(f));
}
void Machine::clear_faults() {
  std::scoped_lock lock(impl_->mu);
  impl_->faults.clear();
}
void Machine::set_file_writes_fail(bool fail) {
  std::scoped_lock lock(impl_->mu);
  impl_->file_writes_fail = fail;
}
void Machine::set_wall_clock(std::optional<std::chrono::system_clock::time_point> t) {
  std::scoped_lock lock(impl_->mu);
  impl_->wall_clock = t;
}
void Machine::set_console_code_page_output(bool on) {
  std::scoped_lock lock(impl_->mu);
  impl_->latin1_output = on;
}
void Machine::set_call_logging(bool on) {
  std::scoped_lock lock(impl_->mu);
  impl_->call_logging = on;
}
std::vector<Call> Machine::calls() const {
  std::scoped_lock lock(impl_->mu);
  return impl_->calls;
}
void Machine::clear_calls() {
  std::scoped_lock lock(impl_->mu);
  impl_->calls.clear();
}
std::size_t Machine::count_calls(const std::string& op, std::uint32_t code) const {
  std::scoped_lock lock(impl_->mu);
  std::size_t n = 0;
  // A code of 0 counts every call of that operation.
  for (const auto& c : impl_->calls)
    if (c.op == op && (code == 0 || c.code == code)) ++n;
  return n;
}
std::size_t Machine::open_handles() const {
  std::scoped_lock lock(impl_->mu);
  return impl_->handles.size();
}
std::size_t Machine::open_winusb_interfaces() const {
  std::scoped_lock lock(impl_->mu);
  return impl_->winusb.size();
}
Device* Machine::find(std::uint16_t vid, std::uint16_t pid) {
  std::scoped_lock lock(impl_->mu);
  // Returns the first match in breadth-first hub order, pointing at the hub's stored device.
  for (const auto& placed : impl_->all_devices())
    if (placed.device->vid() == vid && placed.device->pid() == pid) return placed.device.get();
  return nullptr;
}
std::vector<std::string> Machine::unrecognised() const {
  std::scoped_lock lock(impl_->mu);
  return impl_->unrecognised;
}
std::filesystem::path Machine::temp_folder() const { return impl_->temp; }

void Machine::use_shared_temp_folder() {
  std::scoped_lock lock(impl_->mu);
  std::error_code ec;
  // The per-process folder is removed first; the shared folder that replaces it is not removed by
  // the destructor, since owns_temp is cleared.
  std::filesystem::remove_all(impl_->temp.parent_path(), ec);
  impl_->temp = std::filesystem::temp_directory_path() / "varnokt-sim" / "Temp";
  impl_->owns_temp = false;
}

// --- The installed machine -----------------------------------------------------

namespace {
// Leaked on purpose: detached threads may still call in during exit.
std::mutex& install_mutex() {
  static auto* mu = new std::mutex;
  return *mu;
}
std::shared_ptr<Machine>& installed() {
  static auto* m = new std::shared_ptr<Machine>;
  return *m;
}
}  // namespace

void install(std::shared_ptr<Machine> m) {
  std::scoped_lock lock(install_mutex());
  installed() = std::move(m);
}

std::shared_ptr<Machine> current() {
  std::scoped_lock lock(install_mutex());
  if (!installed()) {
    // The program's own bench, which lives until exit: tests build benches
    // of their own, each with a temp folder no other test process shares.
    installed() = make_bench();
    installed()->use_shared_temp_folder();
  }
  // Returned by value, so the caller keeps the machine alive even if install later replaces it.
  return installed();
}

}  // namespace varnokt::sim
