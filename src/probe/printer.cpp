/*
 * For each class-0x07 interface entry, uses one opened handle to send the printer class requests
 * GET_DEVICE_ID and GET_PORT_STATUS. It logs the IEEE 1284 device ID both raw and split into
 * labelled fields, then the port status bits. When the device cannot be opened, it runs a
 * PowerShell command instead and logs that command's output. The parsing helpers do no I/O:
 * ieee1284_id_text strips the two-byte length, ieee1284_fields splits the text on ';' and ':', and
 * ieee1284_field_label maps long and short keys to one label.
 */
#include "probe/printer.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/text.h"
#include "system/command_line.h"
#include "usb/classes/printer_protocol.h"
#include "usb/winusb/winusb.h"

namespace varnokt {

std::string_view ieee1284_field_label(std::string_view key) {
  // Exact, case-sensitive matches on the trimmed key; "CMD" gives Languages, while "mfg" comes
  // back unchanged. An unknown key returns a view into the caller's key, so it must be copied
  // before that key goes away, as ieee1284_fields does.
  if (key == "MANUFACTURER" || key == "MFG") return "Manufacturer";
  if (key == "MODEL" || key == "MDL") return "Model";
  if (key == "COMMAND SET" || key == "CMD") return "Languages";
  if (key == "DESCRIPTION" || key == "DES") return "Description";
  if (key == "SERIALNUMBER" || key == "SN") return "Serial";
  if (key == "CLASS" || key == "CLS") return "Class";
  return key;
}

std::string ieee1284_id_text(std::span<const std::uint8_t> reply) {
  if (reply.size() < 2) return {};
  // A big-endian length that counts its own two bytes: 00 0A followed by 8 text bytes gives all 8.
  // A length of 0 or 1 gives empty text, and a length beyond the reply is cut to what arrived.
  const std::size_t length = std::size_t{reply[0]} << 8 | reply[1];
  const std::size_t text = std::min(length < 2 ? 0 : length - 2, reply.size() - 2);
  return utf8_lossy(reply.subspan(2, text));
}

std::vector<std::pair<std::string, std::string>> ieee1284_fields(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t start = 0;
  // The <= lets the part after the last ';', or a text with no ';' at all, still be read. A
  // missing ';' is clamped to the text's end, and start then moves past the end, which stops the
  // loop. "MFG:A;MDL:B;" gives two fields, because the empty last part is skipped.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string part = trim(text.substr(start, end - start));
    start = end + 1;
    const std::size_t colon = part.find(':');
    if (colon == std::string::npos) continue;  // an empty part has none either
    const std::string key = trim(std::string_view(part).substr(0, colon));
    // The split is at the first colon only, so a value may itself contain colons.
    fields.emplace_back(std::string(ieee1284_field_label(key)), trim(std::string_view(part).substr(colon + 1)));
  }
  return fields;
}

std::string ieee1284_field_line(std::string_view label, std::string_view value) {
  // fmt's own padding counts a wide character as two columns; ours counts
  // code points.
  return fmt::format("    {} {}", pad_right(label, 20), value);
}

std::string port_status_line(std::uint8_t status) {
  // fmt prints each bit as true or false; status 0x18 gives Paper Empty:false Select:true Not
  // Error:true.
  auto bit = [&](int n) { return (status >> n & 1) != 0; };
  return fmt::format("\n  Port Status: 0x{:02X}  Paper Empty:{} Select:{} Not Error:{}", status, bit(5), bit(4),
                     bit(3));
}

std::vector<std::string> printer_list_lines(std::span<const std::uint8_t> output) {
  const std::string text = utf8_lossy(output);
  std::vector<std::string> lines;
  for (const std::string_view line : split_lines(text)) lines.emplace_back(line);
  return lines;
}

namespace {

constexpr std::uint8_t kPrinterClass = 0x07;
constexpr std::uint32_t kTimeoutSeconds = 5;

// The system's own printer driver usually holds the device: list the
// system's USB printers instead. A PowerShell that will not start adds
// nothing.
void list_system_printers(const LogSink& log) {
  log("  Falling back to Windows printer list…");
  auto run = run_system_program(SystemProgram::PowerShell,
                                {u"-NoProfile", u"-NonInteractive", u"-Command", utf8_to_utf16(PRINTER_LIST_COMMAND)});
  // A failed run logs nothing beyond the line above.
  if (!run) return;
  for (const auto& line : printer_list_lines(run->out)) log(fmt::format("  {}", line));
}

void probe_interface(const WinUsbHandle& handle, const InterfaceInfo& iface, const LogSink& log) {
  log(fmt::format("  Interface {}.{}  Protocol: {}", iface.number, iface.alternate,
                  printer_protocol_name(iface.protocol)));
  // GET_DEVICE_ID names the alternate setting in wIndex's low byte;
  // GET_PORT_STATUS takes the bare interface number.
  const auto id_index = static_cast<std::uint16_t>(iface.number << 8 | iface.alternate);
  // Asks for up to 1024 bytes; a reply under 2 bytes has no complete length field and is reported
  // as too short.
  auto id = control_transfer(handle, 0xA1, 0x00, 0, id_index, 1024, kTimeoutSeconds);
  if (!id) {
    log(fmt::format("  GET_DEVICE_ID failed: {}", id.error().message));
  } else if (id->size() < 2) {
    log(fmt::format("  GET_DEVICE_ID returned {} bytes (too short)", id->size()));
  } else {
    const std::string text = ieee1284_id_text(*id);
    log("\n  IEEE 1284 Device ID:");
    log(fmt::format("  {}", text));
    log("\n  Parsed IEEE 1284 fields:");
    for (const auto& [label, value] : ieee1284_fields(text)) log(ieee1284_field_line(label, value));
  }
  auto status = control_transfer(handle, 0xA1, 0x01, 0, iface.number, 1, kTimeoutSeconds);
  // Only the first byte is used, and a failed or empty reply is skipped silently.
  if (status && !status->empty()) log(port_status_line(status->front()));
}

}  // namespace

void probe_printer(const UsbDevice& device, const LogSink& log) {
  log("  Printer probe (IEEE 1284 GET_DEVICE_ID)");
  auto handle = open_device_interface(device);
  if (!handle) {
    log(fmt::format("  Cannot open: {}", handle.error().message));
    // The system printer list is tried only when the open fails, never after a successful probe.
    list_system_printers(log);
    return;
  }
  for (const auto& config : device.configs)
    for (const auto& iface : config.interfaces)
      if (iface.class_code == kPrinterClass) probe_interface(*handle, iface, log);
  close_device_interface(*handle);
}

}  // namespace varnokt
