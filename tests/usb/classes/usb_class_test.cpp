/*
 * Checks the USB class table against ROWS, the expected table written out in index order.
 * class_index gives each class its row, class_from_code maps a class code byte to its class, and
 * class_name, class_color and class_icon read that row. Unknown sits after the 20 listed rows, and
 * values outside the enum fall back to Unknown's grey and circle. The file also checks that
 * variant names round-trip, and how transfer_type_of reads an endpoint's attributes byte.
 */
#include "usb/classes/usb_class.h"

#include <gtest/gtest.h>

#include "usb/classes/transfer_type.h"

namespace varnokt {
namespace {

// One expected row: the class, its code byte, and the name, color and icon shown for it.
struct ClassRow {
  UsbClass usb_class;
  std::uint8_t code;
  const char* name;
  Rgb color;
  const char* icon;
};

// The color of every row without a color of its own, and of Unknown.
constexpr Rgb GREY{120, 144, 156};
const char* const CIRCLE = "\xE2\x97\x8B";  // U+25CB

// The class table as the program shows it, every row.
const ClassRow ROWS[] = {
    {UsbClass::Audio, 0x01, "Audio", {229, 57, 53}, "\xF0\x9F\x94\x8A"},
    {UsbClass::Cdc, 0x02, "CDC/Serial", {0, 151, 167}, "\xF0\x9F\x94\x8C"},
    {UsbClass::Hid, 0x03, "HID", {253, 216, 53}, "\xF0\x9F\x96\xB1"},
    {UsbClass::Physical, 0x05, "Physical", GREY, CIRCLE},
    {UsbClass::Imaging, 0x06, "Imaging/Scanner", {129, 199, 132}, "\xF0\x9F\x93\xB7"},
    {UsbClass::Printer, 0x07, "Printer", {100, 181, 246}, "\xF0\x9F\x96\xA8"},
    {UsbClass::MassStorage, 0x08, "Mass Storage", {180, 100, 255}, "\xF0\x9F\x92\xBE"},
    {UsbClass::Hub, 0x09, "Hub", GREY, "\xE2\x8A\x95"},
    {UsbClass::CdcData, 0x0A, "CDC-Data", {0, 151, 167}, "\xF0\x9F\x94\x8C"},
    {UsbClass::SmartCard, 0x0B, "Smart Card", {253, 216, 53}, "\xF0\x9F\x92\xB3"},
    {UsbClass::ContentSecurity, 0x0D, "Content Security", GREY, CIRCLE},
    {UsbClass::Video, 0x0E, "Video", {251, 140, 0}, "\xF0\x9F\x93\xB9"},
    {UsbClass::Healthcare, 0x0F, "Healthcare", GREY, CIRCLE},
    {UsbClass::AudioVideo, 0x10, "Audio/Video", GREY, CIRCLE},
    {UsbClass::BillboardDevice, 0x11, "Billboard", GREY, CIRCLE},
    {UsbClass::Diagnostic, 0xDC, "Diagnostic", GREY, CIRCLE},
    {UsbClass::WirelessController, 0xE0, "Wireless/BT", {100, 181, 246}, "\xF0\x9F\x93\xA1"},
    {UsbClass::Miscellaneous, 0xEF, "Miscellaneous", GREY, CIRCLE},
    {UsbClass::ApplicationSpecific, 0xFE, "App-Specific (DFU?)", GREY, CIRCLE},
    {UsbClass::VendorSpecific, 0xFF, "Vendor-Specific", {220, 220, 100}, "\xE2\x9A\x99"},
};

// Row i must have index i, its code must map back to its class, and its name, color and icon must
// match.
TEST(UsbClassTable, EveryKnownRowInIndexOrder) {
  for (std::size_t i = 0; i < std::size(ROWS); ++i) {
    const ClassRow& row = ROWS[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(class_index(row.usb_class), i);
    EXPECT_EQ(class_from_code(row.code), row.usb_class);
    EXPECT_EQ(class_name(row.usb_class), row.name);
    EXPECT_EQ(class_color(row.usb_class), row.color);
    EXPECT_EQ(class_icon(row.usb_class), row.icon);
  }
  // Unknown comes one past the 20 listed rows, which makes 21 classes.
  EXPECT_EQ(class_index(UsbClass::Unknown), 20u);
  EXPECT_EQ(USB_CLASS_COUNT, 21u);
}

// Codes next to listed ones, plus 0x00, all of which must stay Unknown.
TEST(UsbClassTable, UnlistedCodesAreUnknown) {
  const std::uint8_t codes[] = {0x00, 0x04, 0x0C, 0x12, 0x13, 0x7F, 0xDB, 0xDD, 0xDF, 0xE1, 0xEE, 0xF0, 0xFD};
  for (std::uint8_t code : codes) EXPECT_EQ(class_from_code(code), UsbClass::Unknown) << unsigned{code};
}

// Over all 256 codes, each code that maps to a known class must be the code of that class's row.
// Exactly 20 known results means no unlisted code maps to a class.
TEST(UsbClassTable, OnlyListedCodesMapToAKnownClass) {
  int known = 0;
  for (unsigned code = 0; code <= 0xFF; ++code) {
    const UsbClass c = class_from_code(static_cast<std::uint8_t>(code));
    if (c == UsbClass::Unknown) continue;
    ++known;
    EXPECT_EQ(ROWS[class_index(c)].code, code);
  }
  EXPECT_EQ(known, 20);
}

// Unknown and an out-of-range value both use the grey and circle fallback.
TEST(UsbClassTable, UnknownFallsBackToGreyAndCircle) {
  EXPECT_EQ(class_name(UsbClass::Unknown), "Unknown");
  EXPECT_EQ(class_color(UsbClass::Unknown), GREY);
  EXPECT_EQ(class_icon(UsbClass::Unknown), CIRCLE);
  // A value outside the enum (e.g. from a damaged cast) reads as Unknown too.
  const auto stray = static_cast<UsbClass>(200);
  EXPECT_EQ(class_name(stray), "Unknown");
  EXPECT_EQ(class_color(stray), GREY);
  EXPECT_EQ(class_icon(stray), CIRCLE);
}

// Casting each index 0 to 20 to UsbClass relies on the enum values running 0 to 20, as class_index
// checks above. Variant names are the enumerator spellings, and the lookup matches case and spaces
// exactly.
TEST(UsbClassTable, VariantNamesRoundTrip) {
  for (std::size_t i = 0; i < USB_CLASS_COUNT; ++i) {
    const auto c = static_cast<UsbClass>(i);
    EXPECT_EQ(class_from_variant_name(class_variant_name(c)), c);
  }
  EXPECT_EQ(class_variant_name(UsbClass::MassStorage), "MassStorage");
  EXPECT_EQ(class_variant_name(UsbClass::Unknown), "Unknown");
  EXPECT_EQ(class_from_variant_name("massstorage"), std::nullopt);
  EXPECT_EQ(class_from_variant_name("Mass Storage"), std::nullopt);
}

// Only the low two bits count: 0x0D ends in 01 and gives Isochronous, 0x82 ends in 10 and gives
// Bulk, and 0xFF ends in 11 and gives Interrupt.
TEST(TransferTypes, LowTwoBitsOfTheAttributes) {
  EXPECT_EQ(transfer_type_of(0x00), TransferType::Control);
  EXPECT_EQ(transfer_type_of(0x0D), TransferType::Isochronous);  // sync and usage bits ignored
  EXPECT_EQ(transfer_type_of(0x82), TransferType::Bulk);
  EXPECT_EQ(transfer_type_of(0xFF), TransferType::Interrupt);
  EXPECT_EQ(transfer_type_name(TransferType::Control), "Control");
  EXPECT_EQ(transfer_type_name(TransferType::Isochronous), "Isochronous");
  EXPECT_EQ(transfer_type_name(TransferType::Bulk), "Bulk");
  EXPECT_EQ(transfer_type_name(TransferType::Interrupt), "Interrupt");
}

}  // namespace
}  // namespace varnokt
