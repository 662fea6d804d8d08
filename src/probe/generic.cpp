/*
 * Implements the generic deep probe: it finds the device by VID:PID, dumps its descriptors as text
 * lines, then runs the class probe that class_probe_for picks. It also holds the fallback vendor
 * sweep, which sends the control request table and then reads once from each IN endpoint, and
 * find_bulk_endpoints, which class probes use. The descriptor dump collects its lines in a vector
 * before logging them, while the probes push each line to the sink as they go.
 */
#include "probe/generic.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "probe/class_probes.h"
#include "support/hex.h"
#include "usb/classes/device_info.h"
#include "usb/classes/transfer_type.h"
#include "usb/classes/usb_class.h"
#include "usb/classes/version_text.h"
#include "usb/enumerate/find_device.h"

namespace varnokt {
namespace {

// The log line still reports the full reply size; only the hex is cut to this many bytes.
constexpr std::size_t kDrainHexBytes = 32;

// The code passes through class_from_code first, so an unrecognised code shows whatever name
// class_name gives the class it maps to.
std::string_view class_name_of_code(std::uint8_t code) { return class_name(class_from_code(code)); }
const char* true_false(bool b) { return b ? "true" : "false"; }

void dump_endpoint(std::vector<std::string>& out, const EndpointInfo& ep) {
  // Bit 7 of the endpoint address is the direction: set means IN.
  out.push_back(fmt::format("      EP 0x{:02X} [{} {}] MaxPkt={} Interval={}", ep.address,
                            ep.address & 0x80 ? "IN" : "OUT", transfer_type_name(transfer_type_of(ep.attributes)),
                            ep.max_packet, ep.interval));
  if (!ep.extra.empty()) out.push_back(fmt::format("        Extra: {}", hex_lower(ep.extra)));
}

void dump_interface(std::vector<std::string>& out, const InterfaceInfo& iface) {
  // The leading newline separates each interface block in the log.
  out.push_back(fmt::format("\n    --- Interface {}.{} ---", iface.number, iface.alternate));
  out.push_back(fmt::format("      bInterfaceClass    0x{:02X}  ({})", iface.class_code,
                            class_name_of_code(iface.class_code)));
  out.push_back(fmt::format("      bInterfaceSubClass 0x{:02X}", iface.subclass));
  out.push_back(fmt::format("      bInterfaceProtocol 0x{:02X}", iface.protocol));
  out.push_back(fmt::format("      bNumEndpoints      {}", iface.endpoints.size()));
  if (!iface.extra.empty()) out.push_back(fmt::format("      Extra: {}", hex_lower(iface.extra)));
  for (const EndpointInfo& ep : iface.endpoints) dump_endpoint(out, ep);
}

// position is the 1-based index in device.configs, not the configuration's own value.
void dump_config(std::vector<std::string>& out, const ConfigInfo& config, std::size_t position) {
  out.push_back(fmt::format("\n  === Configuration {} ===", position));
  out.push_back(fmt::format("    bNumInterfaces      {}", config.interfaces.size()));
  // Bits 6 and 5 of the configuration's bmAttributes.
  out.push_back(fmt::format("    Self-powered        {}", true_false(config.attributes & 0x40)));
  out.push_back(fmt::format("    Remote Wakeup       {}", true_false(config.attributes & 0x20)));
  out.push_back(fmt::format("    Max Power           {} mA", config.max_power_ma));
  for (const InterfaceInfo& iface : config.interfaces) dump_interface(out, iface);
}

}  // namespace

std::string port_chain_text(const std::vector<std::uint32_t>& chain) {
  return fmt::format("[{}]", fmt::join(chain, ", "));
}

std::vector<std::string> descriptor_dump_lines(const UsbDevice& device, std::uint16_t vid, std::uint16_t pid) {
  const DeviceDescriptor& d = device.descriptor;
  std::vector<std::string> out;
  // The heading uses the vid and pid the caller searched with, while the lines below print the
  // descriptor's own values.
  out.push_back(fmt::format("=== {:04X}:{:04X}  Port chain: {} ===", vid, pid, port_chain_text(device.port_chain)));
  out.push_back("=== Device Descriptor ===");
  out.push_back(fmt::format("  idVendor          0x{:04X}", d.idVendor));
  out.push_back(fmt::format("  idProduct         0x{:04X}", d.idProduct));
  out.push_back(fmt::format("  bcdUSB            {}", usb_version_text(d.bcdUSB)));
  out.push_back(fmt::format("  bDeviceClass      0x{:02X}  ({})", d.bDeviceClass, class_name_of_code(d.bDeviceClass)));
  out.push_back(fmt::format("  bDeviceSubClass   0x{:02X}", d.bDeviceSubClass));
  out.push_back(fmt::format("  bDeviceProtocol   0x{:02X}", d.bDeviceProtocol));
  out.push_back(fmt::format("  bMaxPacketSize0   {}", d.bMaxPacketSize0));
  out.push_back(fmt::format("  bNumConfigurations {}", d.bNumConfigurations));
  if (device.manufacturer) out.push_back(fmt::format("  iManufacturer     {}", *device.manufacturer));
  if (device.product) out.push_back(fmt::format("  iProduct          {}", *device.product));
  if (device.serial) out.push_back(fmt::format("  iSerialNumber     {}", *device.serial));
  // Extra strings are printed in the container's iteration order.
  for (const auto& [index, text] : device.extra_strings) out.push_back(fmt::format("  [str {}] {}", index, text));
  for (std::size_t i = 0; i < device.configs.size(); ++i) dump_config(out, device.configs[i], i + 1);
  return out;
}

// The only error returned is a missing device; the class probe reports its own failures through
// the log and returns nothing.
Result<void> run_probe(std::uint16_t vid, std::uint16_t pid, const LogSink& log) {
  const std::optional<UsbDevice> device = find_device(vid, pid);
  if (!device) return std::unexpected(device_not_found_error(vid, pid));
  // One device class drives both the heading and the probe choice, so the two always agree.
  const DeviceInfo info = to_device_info(*device);
  for (std::string& line : descriptor_dump_lines(*device, vid, pid)) log(std::move(line));
  log(fmt::format("\n=== Class Probe: {} ===", class_name(info.device_class)));
  class_probe_for(info.device_class)(*device, log);
  return {};
}

void run_deep_probe(const LogHandle& log, std::uint16_t vid, std::uint16_t pid) {
  const LogSink sink = log_sink(log);
  if (Result<void> done = run_probe(vid, pid, sink); !done) sink(fmt::format("Error: {}", done.error().message));
}

void vendor_sweep(const UsbDevice& device, const LogSink& log) {
  log("  Vendor sweep (auto-discover)");
  Result<WinUsbHandle> handle = open_device_interface(device);
  if (!handle) {
    log(fmt::format("  Cannot open: {}", handle.error().message));
    return;
  }
  // Only a sweep with zero hits gets this line; hits were already logged by the sweep.
  if (sweep_control_requests(*handle, VENDOR_SWEEP_REQUESTS, kSweepTimeoutS, log) == 0)
    log("  No vendor control requests responded with data");
  log("");
  log("  Endpoint drain:");
  // The drain runs even when the sweep found nothing.
  drain_endpoints(*handle, device, log);
  close_device_interface(*handle);
}

// Four maximum packets, widened to 32 bits before the multiply: a 512-byte endpoint gives 2048.
std::uint32_t drain_read_length(const EndpointInfo& endpoint) { return std::uint32_t{endpoint.max_packet} * 4; }

void drain_endpoints(const WinUsbHandle& handle, const UsbDevice& device, const LogSink& log) {
  for (const ConfigInfo& config : device.configs)
    for (const InterfaceInfo& iface : config.interfaces)
      for (const EndpointInfo& ep : iface.endpoints) {
        // OUT endpoints are skipped. Endpoints from every configuration are tried, not only the
        // active one.
        if ((ep.address & 0x80) == 0) continue;
        const Result<Bytes> reply = read_pipe(handle, ep.address, drain_read_length(ep), kDrainReadTimeout);
        // Failures and empty replies pass without a line.
        if (!reply || reply->empty()) continue;
        const std::size_t shown = std::min(reply->size(), kDrainHexBytes);
        log(fmt::format("  [HIT] EP 0x{:02X} [{}] {} bytes — {}", ep.address,
                        transfer_type_name(transfer_type_of(ep.attributes)), reply->size(),
                        hex_lower(std::span(*reply).first(shown))));
      }
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> find_bulk_endpoints(const UsbDevice& device,
                                                                        std::uint8_t class_code) {
  // in and out are not reset between interfaces, so a bulk IN on one matching interface and a bulk
  // OUT on a later one still form a pair. A later endpoint of the same direction overwrites an
  // earlier one.
  std::optional<std::uint8_t> in, out;
  for (const ConfigInfo& config : device.configs)
    for (const InterfaceInfo& iface : config.interfaces) {
      if (iface.class_code != class_code) continue;
      for (const EndpointInfo& ep : iface.endpoints) {
        if (transfer_type_of(ep.attributes) != TransferType::Bulk) continue;
        (ep.address & 0x80 ? in : out) = ep.address;
      }
      // Returned as (out, in) as soon as both directions have been seen.
      if (in && out) return std::pair{*out, *in};
    }
  return std::nullopt;
}

}  // namespace varnokt
