/*
 * Translates between raw USB class codes, the UsbClass enum and the enum's display attributes.
 * Codes become enum values through a code table. Names, colours, icons and variant names all come
 * from arrays indexed by class_index, so each array's order must follow the enum's order. Lookups
 * past an array's end fall back to Unknown's entry or a grey circle, and variant names also
 * convert back to enum values.
 */
#include "usb/classes/usb_class.h"

#include <array>

namespace varnokt {
namespace {

// Pairs a raw class code with its enum value.
struct CodeRow {
  std::uint8_t code;
  UsbClass usb_class;
};

// Only listed codes are known. A code such as 0x04, 0x0C or 0x00 has no row and maps to Unknown.
constexpr std::array<CodeRow, 20> CLASS_CODES{{
    {0x01, UsbClass::Audio},
    {0x02, UsbClass::Cdc},
    {0x03, UsbClass::Hid},
    {0x05, UsbClass::Physical},
    {0x06, UsbClass::Imaging},
    {0x07, UsbClass::Printer},
    {0x08, UsbClass::MassStorage},
    {0x09, UsbClass::Hub},
    {0x0A, UsbClass::CdcData},
    {0x0B, UsbClass::SmartCard},
    {0x0D, UsbClass::ContentSecurity},
    {0x0E, UsbClass::Video},
    {0x0F, UsbClass::Healthcare},
    {0x10, UsbClass::AudioVideo},
    {0x11, UsbClass::BillboardDevice},
    {0xDC, UsbClass::Diagnostic},
    {0xE0, UsbClass::WirelessController},
    {0xEF, UsbClass::Miscellaneous},
    {0xFE, UsbClass::ApplicationSpecific},
    {0xFF, UsbClass::VendorSpecific},
}};

// Indexed by enum value, with 21 entries so that Unknown at index 20 has its own name. Reordering
// the entries mislabels classes.
constexpr std::array<std::string_view, USB_CLASS_COUNT> CLASS_NAMES{
    "Audio",
    "CDC/Serial",
    "HID",
    "Physical",
    "Imaging/Scanner",
    "Printer",
    "Mass Storage",
    "Hub",
    "CDC-Data",
    "Smart Card",
    "Content Security",
    "Video",
    "Healthcare",
    "Audio/Video",
    "Billboard",
    "Diagnostic",
    "Wireless/BT",
    "Miscellaneous",
    "App-Specific (DFU?)",
    "Vendor-Specific",
    "Unknown",
};

// The fallback colour for Unknown, and the colour shared by the less common classes.
constexpr Rgb GREY{120, 144, 156};

// Rows for the 20 known classes only; Unknown falls back in class_color.
constexpr std::array<Rgb, 20> CLASS_COLORS{{
    {229, 57, 53},   // Audio
    {0, 151, 167},   // Cdc
    {253, 216, 53},  // Hid
    GREY,            // Physical
    {129, 199, 132}, // Imaging
    {100, 181, 246}, // Printer
    {180, 100, 255}, // MassStorage
    GREY,            // Hub
    {0, 151, 167},   // CdcData
    {253, 216, 53},  // SmartCard
    GREY,            // ContentSecurity
    {251, 140, 0},   // Video
    GREY,            // Healthcare
    GREY,            // AudioVideo
    GREY,            // BillboardDevice
    GREY,            // Diagnostic
    {100, 181, 246}, // WirelessController
    GREY,            // Miscellaneous
    GREY,            // ApplicationSpecific
    {220, 220, 100}, // VendorSpecific
}};

// The fallback icon for Unknown, and the icon shared by the less common classes.
constexpr std::string_view CIRCLE = "\u25CB";

// Rows for the 20 known classes only; Unknown falls back in class_icon.
constexpr std::array<std::string_view, 20> CLASS_ICONS{
    "\U0001F50A",  // Audio
    "\U0001F50C",  // Cdc
    "\U0001F5B1",  // Hid
    CIRCLE,        // Physical
    "\U0001F4F7",  // Imaging
    "\U0001F5A8",  // Printer
    "\U0001F4BE",  // MassStorage
    "\u2295",      // Hub
    "\U0001F50C",  // CdcData
    "\U0001F4B3",  // SmartCard
    CIRCLE,        // ContentSecurity
    "\U0001F4F9",  // Video
    CIRCLE,        // Healthcare
    CIRCLE,        // AudioVideo
    CIRCLE,        // BillboardDevice
    CIRCLE,        // Diagnostic
    "\U0001F4E1",  // WirelessController
    CIRCLE,        // Miscellaneous
    CIRCLE,        // ApplicationSpecific
    "\u2699",      // VendorSpecific
};

// Written to and read from session files, so these strings must stay stable.
// class_from_variant_name casts an array index back to UsbClass, which works only while position i
// holds the name of the enumerator with value i.
constexpr std::array<std::string_view, USB_CLASS_COUNT> VARIANT_NAMES{
    "Audio",
    "Cdc",
    "Hid",
    "Physical",
    "Imaging",
    "Printer",
    "MassStorage",
    "Hub",
    "CdcData",
    "SmartCard",
    "ContentSecurity",
    "Video",
    "Healthcare",
    "AudioVideo",
    "BillboardDevice",
    "Diagnostic",
    "WirelessController",
    "Miscellaneous",
    "ApplicationSpecific",
    "VendorSpecific",
    "Unknown",
};

}  // namespace

// Scans CLASS_CODES from the top; 0x08 gives MassStorage.
UsbClass class_from_code(std::uint8_t code) {
  for (const CodeRow& row : CLASS_CODES)
    if (row.code == code) return row.usb_class;
  return UsbClass::Unknown;
}

// An index past the array's end, which is possible only for a value outside the enum, reads as
// "Unknown".
std::string_view class_name(UsbClass c) {
  const std::size_t i = class_index(c);
  return i < CLASS_NAMES.size() ? CLASS_NAMES[i] : CLASS_NAMES[class_index(UsbClass::Unknown)];
}

// Unknown's index is 20, which is not below the colour array's size of 20, so Unknown lands on
// GREY.
Rgb class_color(UsbClass c) {
  const std::size_t i = class_index(c);
  return i < CLASS_COLORS.size() ? CLASS_COLORS[i] : GREY;
}

// Works like class_color: Unknown at index 20 falls through to CIRCLE.
std::string_view class_icon(UsbClass c) {
  const std::size_t i = class_index(c);
  return i < CLASS_ICONS.size() ? CLASS_ICONS[i] : CIRCLE;
}

// Out-of-range values are written as "Unknown", so a session file never holds a name it cannot
// read back.
std::string_view class_variant_name(UsbClass c) {
  const std::size_t i = class_index(c);
  return i < VARIANT_NAMES.size() ? VARIANT_NAMES[i] : VARIANT_NAMES[class_index(UsbClass::Unknown)];
}

// An exact, case-sensitive match. "MassStorage" gives MassStorage and "Unknown" gives
// UsbClass::Unknown, but "massstorage" gives nothing.
std::optional<UsbClass> class_from_variant_name(std::string_view name) {
  for (std::size_t i = 0; i < VARIANT_NAMES.size(); ++i)
    if (VARIANT_NAMES[i] == name) return static_cast<UsbClass>(i);
  // An unrecognized name, such as one read from a malformed session file, yields no class.
  return std::nullopt;
}

}  // namespace varnokt
