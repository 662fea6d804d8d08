/*
 * Opens the device once, visits every interface entry of class 0x03 in every configuration and
 * alternate setting, and for each one asks for the HID report descriptor and then one input
 * report. The descriptor length comes from the HID descriptor found in the entry's extra bytes.
 * report_descriptor_lines splits the descriptor into short items and hands each to
 * report_item_text, which uses usage_page_name, collection_type_name and hid_main_item_flags for
 * the readable part. A failed descriptor request is logged and a failed GET_REPORT is not; in both
 * cases the walk goes on to the next entry.
 */
#include "probe/hid.h"

#include <fmt/format.h>

#include "support/bytes.h"
#include "support/hex.h"
#include "support/text.h"
#include "usb/classes/hid_usage.h"
#include "usb/winusb/winusb.h"

namespace varnokt {
namespace {

constexpr std::uint32_t kTimeoutS = 5;
constexpr std::uint8_t kHidClass = 0x03;
constexpr std::uint8_t kHidDescriptorType = 0x21;
constexpr std::uint16_t kDefaultReportLength = 512;

void probe_interface(const WinUsbHandle& handle, const InterfaceInfo& iface, const LogSink& log) {
  const std::uint16_t length = hid_report_descriptor_length(iface.extra);
  log(fmt::format("  Interface {} — requesting {} byte report descriptor", iface.number, length));
  // A standard GET_DESCRIPTOR (0x06) sent to the interface recipient (0x81). wValue 0x2200 puts
  // descriptor type 0x22, the report descriptor, in the high byte and index 0 in the low byte.
  // wIndex carries the interface number.
  const Result<Bytes> descriptor = control_transfer(handle, 0x81, 0x06, 0x2200, iface.number, length, kTimeoutS);
  if (!descriptor) {
    log(fmt::format("  GET_REPORT_DESCRIPTOR failed: {}", descriptor.error().message));
  } else if (descriptor->empty()) {
    log("  Report descriptor: empty response");
  } else {
    log(fmt::format("  Report descriptor: {} bytes", descriptor->size()));
    log(fmt::format("  Raw: {}", hex_lower(*descriptor)));
    log("");
    log("  Decoded items:");
    decode_report_descriptor(*descriptor, log);
  }
  // Asked whatever the descriptor request gave.
  const Result<Bytes> report = control_transfer(handle, 0xA1, 0x01, 0x0100, iface.number, 64, kTimeoutS);
  // wValue 0x0100 on the line above is report type 1 (input) in the high byte and report id 0 in
  // the low byte, read as up to 64 bytes; a failed or empty reply leaves no line.
  if (report && !report->empty()) log(fmt::format("  GET_REPORT (input 0): {}", hex_lower(*report)));
}

}  // namespace

void probe_hid(const UsbDevice& device, const LogSink& log) {
  log("  HID probe (Report Descriptor decode)");
  Result<WinUsbHandle> handle = open_device_interface(device);
  if (!handle) {
    log(fmt::format("  Cannot open: {}", handle.error().message));
    return;
  }
  // Each entry is visited, so an interface with several HID alternate settings is probed once per
  // setting, all through the one handle.
  for (const ConfigInfo& config : device.configs)
    for (const InterfaceInfo& iface : config.interfaces)
      if (iface.class_code == kHidClass) probe_interface(*handle, iface, log);
  // Reached only after a successful open; the early return above had no handle to close.
  close_device_interface(*handle);
}

std::uint16_t hid_report_descriptor_length(std::span<const std::uint8_t> extra) {
  std::size_t at = 0;
  // at never passes extra.size(), because each step adds a length already checked against what
  // remains, so this subtraction cannot wrap; an empty span skips the loop.
  while (extra.size() - at >= 2) {
    const std::size_t length = extra[at];
    if (length < 2 || length > extra.size() - at) break;
    // wDescriptorLength sits at offset 7 of the HID descriptor. For extra = 09 21 11 01 00 01 22
    // 3F 00, the first entry is 9 bytes of type 0x21, so bytes 7 and 8 give 0x003F = 63.
    if (length >= 9 && extra[at + 1] == kHidDescriptorType) return le16(extra, at + 7);
    at += length;
  }
  return kDefaultReportLength;
}

std::string usage_page_name(std::uint32_t page) {
  switch (page) {
    case 0x01: return "Generic Desktop";
    case 0x02: return "Simulation";
    case 0x03: return "VR";
    case 0x04: return "Sport";
    case 0x05: return "Game";
    case 0x06: return "Generic Device";
    case 0x07: return "Keyboard/Keypad";
    case 0x08: return "LEDs";
    case 0x09: return "Button";
    case 0x0A: return "Ordinal";
    case 0x0B: return "Telephony";
    case 0x0C: return "Consumer";
    case 0x0D: return "Digitizer";
    case 0x0F: return "Physical Interface";
    case 0x10: return "Unicode";
    case 0x14: return "Alphanumeric Display";
    case 0x40: return "Medical";
    case 0x8C: return "Bar Code Scanner";
    case 0x8D: return "Scale";
    case 0x90: return "Camera Control";
    case 0x91: return "Arcade";
    default: break;
  }
  // Only pages missing from the switch reach these ranges: 0x82 gives Monitor, 0xFF01 gives
  // Vendor, 0x0E gives Unknown.
  if (page >= 0x80 && page <= 0x83) return "Monitor";
  if (page >= 0x84 && page <= 0x87) return "Power";
  if (page >= 0xFF00 && page <= 0xFFFF) return "Vendor";
  return "Unknown";
}

std::string collection_type_name(std::uint32_t value) {
  static constexpr const char* kNames[] = {"Physical",    "Application",  "Logical",       "Report",
                                           "Named Array", "Usage Switch", "Usage Modifier"};
  // Values 0 to 6 index the table, so 1 gives Application; 7 and anything above give Vendor.
  return value < std::size(kNames) ? kNames[value] : "Vendor";
}

std::string hid_main_item_flags(std::uint32_t value) {
  return fmt::format("{}|{}|{}", value & 1 ? "Const" : "Data", value & 2 ? "Var" : "Array", value & 4 ? "Rel" : "Abs");
}

// Unlisted tags of each type, and every item of type 3, fall through to the Unknown line; type 0
// tag 0, for example, gives "Unknown (kind=0 tag=0x0)". Values print unsigned as received, so a
// one-byte 0xFF shows as 255.
std::string report_item_text(std::uint8_t type, std::uint8_t tag, std::uint32_t v) {
  constexpr std::uint8_t kMain = 0, kGlobal = 1, kLocal = 2;
  if (type == kMain) {
    switch (tag) {
      case 8: return fmt::format("Input ({})", hid_main_item_flags(v));
      case 9: return fmt::format("Output ({})", hid_main_item_flags(v));
      case 10: return fmt::format("Collection ({})", collection_type_name(v));
      case 11: return fmt::format("Feature ({})", hid_main_item_flags(v));
      case 12: return "End Collection";
      default: break;
    }
  } else if (type == kGlobal) {
    switch (tag) {
      case 0: return fmt::format("Usage Page ({})", usage_page_name(v));
      case 1: return fmt::format("Logical Minimum ({})", v);
      case 2: return fmt::format("Logical Maximum ({})", v);
      case 3: return fmt::format("Physical Minimum ({})", v);
      case 4: return fmt::format("Physical Maximum ({})", v);
      case 5: return fmt::format("Unit Exponent ({})", v);
      case 6: return fmt::format("Unit (0x{:X})", v);
      case 7: return fmt::format("Report Size ({} bits)", v);
      case 8: return fmt::format("Report ID ({})", v);
      case 9: return fmt::format("Report Count ({})", v);
      case 10: return "Push";
      case 11: return "Pop";
      default: break;
    }
  } else if (type == kLocal) {
    switch (tag) {
      case 0: return fmt::format("Usage ({})", usage_name(v));
      case 1: return fmt::format("Usage Minimum ({})", usage_name(v));
      case 2: return fmt::format("Usage Maximum ({})", usage_name(v));
      case 3: return fmt::format("Designator Index ({})", v);
      case 4: return fmt::format("Designator Minimum ({})", v);
      case 5: return fmt::format("Designator Maximum ({})", v);
      case 7: return fmt::format("String Index ({})", v);
      case 8: return fmt::format("String Minimum ({})", v);
      case 9: return fmt::format("String Maximum ({})", v);
      case 10: return fmt::format("Delimiter ({})", v);
      default: break;
    }
  }
  return fmt::format("Unknown (kind={} tag=0x{:X})", type, tag);
}

std::vector<std::string> report_descriptor_lines(std::span<const std::uint8_t> descriptor) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // The prefix byte's low two bits give the data size (3 meaning 4 bytes), bits 2-3 the type and
  // bits 4-7 the tag. For 05 01: size 1, type 1, tag 0, giving "Usage Page (Generic Desktop)" with
  // value 1; for C0: size 0, type 0, tag 12, giving End Collection.
  while (at < descriptor.size()) {
    const std::uint8_t prefix = descriptor[at];
    const std::size_t size = (prefix & 3) == 3 ? 4 : prefix & 3;  // long items (0xFE) are not recognised
    const auto type = static_cast<std::uint8_t>((prefix >> 2) & 3);
    const auto tag = static_cast<std::uint8_t>(prefix >> 4);
    if (size > descriptor.size() - at - 1) break;  // a cut item ends the listing
    std::uint32_t value = 0;
    // Little-endian: data bytes 34 12 give 0x1234.
    for (std::size_t i = 0; i < size; ++i) value |= std::uint32_t{descriptor[at + 1 + i]} << (8 * i);
    const std::string text = pad_right(report_item_text(type, tag, value), 40);
    lines.push_back(fmt::format("    {} 0x{:08X} ({})", text, value, value));
    at += 1 + size;
  }
  return lines;
}

void decode_report_descriptor(std::span<const std::uint8_t> descriptor, const LogSink& log) {
  for (std::string& line : report_descriptor_lines(descriptor)) log(std::move(line));
}

}  // namespace varnokt
