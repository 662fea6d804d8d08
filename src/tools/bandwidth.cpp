/*
 * Derives each endpoint's theoretical bandwidth from its descriptor and the device speed, and
 * formats the Bandwidth tab's report. bandwidth_rows walks the default setting of each interface.
 * endpoint_bandwidth combines endpoint_interval_us, bytes_per_interval and bus_capacity_bps.
 * bandwidth_report turns the rows into lines through rate_text, with a summed bus share, and
 * calculate_bandwidth logs them.
 */
#include "tools/bandwidth.h"

#include <fmt/format.h>

#include "usb/classes/endpoint_interval.h"
#include "usb/classes/transfer_type.h"
#include "usb/enumerate/find_device.h"
#include "usb/winusb/winusb.h"

namespace varnokt {
namespace {

std::string note_of(TransferType type, std::uint64_t interval_us) {
  switch (type) {
    case TransferType::Control: return "Shared control pipe";
    case TransferType::Isochronous: return "Guaranteed bandwidth reserved";
    case TransferType::Bulk: return "Best-effort, no guarantee";
    case TransferType::Interrupt: break;
  }
  // Only interrupt endpoints reach here, and their note names the service interval, e.g. "Polled
  // every 1000µs".
  return fmt::format("Polled every {}µs", interval_us);
}

}  // namespace

std::uint64_t bus_capacity_bps(UsbSpeed speed) {
  switch (speed) {
    case UsbSpeed::Low: return 1'500'000;
    case UsbSpeed::Full: return 12'000'000;
    case UsbSpeed::High: return 480'000'000;
    case UsbSpeed::Super: return 5'000'000'000;
    case UsbSpeed::SuperPlus: return 10'000'000'000;
    case UsbSpeed::Unknown: break;
  }
  // Unknown speed, and any value outside the named ones, counts as full speed.
  return 12'000'000;
}

std::uint32_t bytes_per_interval(const EndpointInfo& endpoint, UsbSpeed speed) {
  const TransferType type = transfer_type_of(endpoint.attributes);
  const bool periodic = type == TransferType::Isochronous || type == TransferType::Interrupt;
  // Control and bulk endpoints, and any endpoint below high speed, move just the whole
  // wMaxPacketSize.
  if (speed != UsbSpeed::High || !periodic) return endpoint.max_packet;
  const std::uint32_t field = endpoint.max_packet;
  // Example: a high-speed interrupt field of 0x1400 gives 0x400 = 1024 bytes times (1 + 2 extra
  // transactions) = 3072 bytes.
  return (field & 0x7FF) * (1 + ((field >> 11) & 3));
}

EndpointBandwidth endpoint_bandwidth(const EndpointInfo& endpoint, UsbSpeed speed) {
  const TransferType type = transfer_type_of(endpoint.attributes);
  EndpointBandwidth row;
  row.endpoint = endpoint.address;
  // Bit 7 of the endpoint address gives the direction and is set for IN.
  row.direction = endpoint.address & 0x80 ? "IN" : "OUT";
  row.transfer_type = std::string(transfer_type_name(type));
  row.max_packet = endpoint.max_packet;
  row.interval_us = endpoint_interval_us(speed, type, endpoint.interval);
  // In floating point: interval_us / 1,000,000 in integers would be 0.
  if (row.interval_us != 0)
    row.bandwidth_bps = static_cast<double>(bytes_per_interval(endpoint, speed)) * 8.0 /
                        (static_cast<double>(row.interval_us) / 1'000'000.0);
  // At full speed that rate is 512000 / 12000000 × 100 ≈ 4.267% of the bus.
  row.bus_pct = row.bandwidth_bps / static_cast<double>(bus_capacity_bps(speed)) * 100.0;
  row.note = note_of(type, row.interval_us);
  return row;
}

std::vector<EndpointBandwidth> bandwidth_rows(const UsbDevice& device) {
  std::vector<EndpointBandwidth> rows;
  for (const ConfigInfo& config : device.configs)
    for (const InterfaceInfo& iface : config.interfaces) {
      // Other alternate settings would list the same interface's endpoints again, so only setting
      // 0 is counted toward the total.
      if (iface.alternate != 0) continue;
      for (const EndpointInfo& ep : iface.endpoints) rows.push_back(endpoint_bandwidth(ep, device.speed));
    }
  return rows;
}

std::string rate_text(double bps) {
  if (bps >= 1e9) return fmt::format("{:.2f} Gbit/s", bps / 1e9);
  if (bps >= 1e6) return fmt::format("{:.2f} Mbit/s", bps / 1e6);
  if (bps >= 1e3) return fmt::format("{:.2f} Kbit/s", bps / 1e3);
  return fmt::format("{:.0f} bit/s", bps);
}

std::string bandwidth_line(const EndpointBandwidth& row) {
  return fmt::format("EP 0x{:02X}  [{} {:<10}]  MaxPkt {:>4}B  {:>10}  {:.3f}%  {}", row.endpoint, row.direction,
                     row.transfer_type, row.max_packet, rate_text(row.bandwidth_bps), row.bus_pct, row.note);
}

std::vector<std::string> bandwidth_report(const UsbDevice& device) {
  const std::vector<EndpointBandwidth> rows = bandwidth_rows(device);
  std::vector<std::string> lines;
  // A device with no endpoints still gets the total line, at 0.000%.
  if (rows.empty()) lines.emplace_back("No endpoints found");
  double total = 0.0;
  for (const EndpointBandwidth& row : rows) {
    lines.push_back(bandwidth_line(row));
    total += row.bus_pct;
  }
  // The leading newline leaves a blank line between the rows and the total within the one log
  // entry.
  lines.push_back(fmt::format("\nTotal theoretical bus utilization: {:.3f}%", total));
  return lines;
}

void calculate_bandwidth(std::uint16_t vid, std::uint16_t pid, const LogSink& log) {
  const std::optional<UsbDevice> device = find_device(vid, pid);
  if (!device) {
    log(device_not_found_error(vid, pid).message);  // this tool writes it without "Error: "
    return;
  }
  for (std::string& line : bandwidth_report(*device)) log(std::move(line));
}

}  // namespace varnokt
