/*
 * Turns the descriptors that follow an interface descriptor into label and value lines.
 * decode_interface_descriptors walks the bytes one descriptor at a time, using each bLength. Type
 * 0x21 goes to decode_class_specific, which picks a decoder by the interface's class code and, for
 * DFU, its subclass. It calls a decoder only when the descriptor is long enough for every byte
 * that decoder reads. Types 0x24, 0x25 and all others are shown as lowercase hex. Every decoder
 * appends to the same vector in descriptor order. A printer interface whose walk produced no line
 * gets a protocol line from proto_code.
 */
#include "tree/class_descriptors.h"

#include <string>

#include <fmt/format.h>

#include "support/bytes.h"
#include "support/hex.h"
#include "usb/classes/printer_protocol.h"
#include "usb/classes/version_text.h"

namespace varnokt {
namespace {

using Descriptor = std::span<const std::uint8_t>;

constexpr std::uint8_t CLASS_HID = 0x03;
constexpr std::uint8_t CLASS_PRINTER = 0x07;
constexpr std::uint8_t CLASS_SMART_CARD = 0x0B;
constexpr std::uint8_t CLASS_APPLICATION_SPECIFIC = 0xFE;
constexpr std::uint8_t SUBCLASS_DFU = 0x01;

// Each minimum covers the highest byte its decoder reads. HID reads up to byte 5, and up to byte 8
// only when 9 bytes are present. CCID reads up to byte 43, below its check of 54. DFU reads up to
// byte 8.
constexpr std::size_t HID_MIN_LENGTH = 6;
constexpr std::size_t HID_REPORT_LENGTH_MIN = 9;
constexpr std::size_t CCID_MIN_LENGTH = 54;
constexpr std::size_t DFU_MIN_LENGTH = 9;

void add(std::vector<DecodedField>& out, std::string label, std::string value) {
  out.push_back({std::move(label), std::move(value)});
}

void decode_hid(Descriptor d, std::vector<DecodedField>& out) {
  // The two bytes are passed high first: byte 3, then byte 2.
  add(out, "HID bcdHID", bcd_version_text(d[3], d[2]));
  add(out, "HID bCountryCode", fmt::format("0x{:02X}", d[4]));
  add(out, "HID bNumDescriptors", fmt::format("{}", d[5]));
  // The report length at offset 7 is read only when bytes 7 and 8 exist; shorter descriptors still
  // show the first three lines.
  if (d.size() >= HID_REPORT_LENGTH_MIN) add(out, "HID Report Descriptor length", fmt::format("{} bytes", le16(d, 7)));
}

struct FeatureBit {
  std::uint32_t bit;
  const char* name;
};

constexpr FeatureBit CCID_FEATURES[] = {
    {0x2, "Auto-param config (ATR)"},  // parameters from the ATR; negotiation is bit 0x40
    {0x4, "Auto ICC activation"},
    {0x400, "Auto-IFSD exchange"},
    {0x40000, "Extended APDU"},
};

void decode_ccid(Descriptor d, std::vector<DecodedField>& out) {
  // The 32-bit field at offset 40; bytes 2 and 3 hold the version.
  const std::uint32_t features = le32(d, 40);
  add(out, "CCID bcdCCID", bcd_version_text(d[3], d[2]));
  add(out, "CCID dwFeatures", fmt::format("0x{:08X}", features));
  std::string names;
  // Names are joined in table order. For example, features 0x404 give "Auto ICC activation,
  // Auto-IFSD exchange". Bits outside the table appear only in the hex line.
  for (const FeatureBit& f : CCID_FEATURES) {
    if ((features & f.bit) == 0) continue;
    if (!names.empty()) names += ", ";
    names += f.name;
  }
  // With none of the listed bits set, no names line is added.
  if (!names.empty()) add(out, "CCID features", std::move(names));
}

void decode_dfu(Descriptor d, std::vector<DecodedField>& out) {
  // Fields are read out of byte order: attributes at 2, detach timeout at 3, transfer size at 5,
  // version at 7 with byte 8 passed first.
  const std::uint8_t attributes = d[2];
  add(out, "DFU bcdDFUVersion", bcd_version_text(d[8], d[7]));
  add(out, "DFU wTransferSize", fmt::format("{} bytes/block", le16(d, 5)));
  add(out, "DFU wDetachTimeout", fmt::format("{} ms", le16(d, 3)));
  std::string value = fmt::format("0x{:02X}", attributes);
  // Tags are tested 0x04 first, so 0x05 gives "0x05 [MANIFESTATION_TOLERANT] [CAN_DOWNLOAD]".
  // Other bits show only in the hex.
  if (attributes & 0x04) value += " [MANIFESTATION_TOLERANT]";
  if (attributes & 0x01) value += " [CAN_DOWNLOAD]";
  add(out, "DFU bmAttributes", std::move(value));
}

// Type 0x21 means something different for each class; unknown classes and
// descriptors too short for their class add nothing.
void decode_class_specific(Descriptor d, std::uint8_t class_code, std::uint8_t sub_code,
                           std::vector<DecodedField>& out) {
  // HID and smart card match on class alone. DFU also needs subclass 0x01, and any other class
  // adds no line.
  if (class_code == CLASS_HID && d.size() >= HID_MIN_LENGTH) {
    decode_hid(d, out);
  } else if (class_code == CLASS_SMART_CARD && d.size() >= CCID_MIN_LENGTH) {
    decode_ccid(d, out);
  } else if (class_code == CLASS_APPLICATION_SPECIFIC && sub_code == SUBCLASS_DFU && d.size() >= DFU_MIN_LENGTH) {
    decode_dfu(d, out);
  }
}

}  // namespace

std::vector<DecodedField> decode_interface_descriptors(std::span<const std::uint8_t> extra, std::uint8_t class_code,
                                                       std::uint8_t sub_code, std::uint8_t proto_code) {
  std::vector<DecodedField> fields;
  std::size_t p = 0;
  // Two bytes are needed to read a descriptor's length and type.
  while (p + 2 <= extra.size()) {
    const std::size_t length = extra[p];
    const std::uint8_t type = extra[p + 1];
    // A length below 2 would never move p forward. The subtraction cannot wrap because p + 2 is at
    // most the size. For example, with 11 bytes and a first length of 9, p becomes 9. A second
    // length of 5 exceeds the 2 bytes left, so the walk stops and keeps the first descriptor.
    if (length < 2 || length > extra.size() - p) break;
    const Descriptor d = extra.subspan(p, length);
    p += length;
    switch (type) {
      // Unlike the other types, a 0x21 descriptor of an unmatched class or too short a length adds
      // no line.
      case 0x21: decode_class_specific(d, class_code, sub_code, fields); break;
      case 0x24: add(fields, "CS_INTERFACE class-specific", hex_lower(d)); break;
      case 0x25: add(fields, "CS_ENDPOINT class-specific", hex_lower(d)); break;
      default: add(fields, fmt::format("Descriptor type 0x{:02X}", type), hex_lower(d)); break;
    }
  }
  // A printer gets its protocol line only when the walk added nothing: extra is empty, every
  // descriptor was an undecoded 0x21, or the first descriptor stopped the walk.
  if (class_code == CLASS_PRINTER && fields.empty())
    add(fields, "Protocol", std::string(printer_protocol_name(proto_code)));
  return fields;
}

}  // namespace varnokt
