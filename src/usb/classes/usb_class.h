#pragma once
// The class of a device or interface by its USB class code, with the display
// name, colour and icon shown wherever the program names a class.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varnokt {

// Index order is fixed: the name, colour and icon tables are indexed by it.
enum class UsbClass : std::uint8_t {
  Audio,
  Cdc,
  Hid,
  Physical,
  Imaging,
  Printer,
  MassStorage,
  Hub,
  CdcData,
  SmartCard,
  ContentSecurity,
  Video,
  Healthcare,
  AudioVideo,
  BillboardDevice,
  Diagnostic,
  WirelessController,
  Miscellaneous,
  ApplicationSpecific,
  VendorSpecific,
  Unknown,
};

inline constexpr std::size_t USB_CLASS_COUNT = 21;

// An opaque colour, 8 bits per channel; the GUI converts it to its own form.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::size_t class_index(UsbClass c) { return static_cast<std::size_t>(c); }

// Every code without a row of its own, 0x00 included, is Unknown.
UsbClass class_from_code(std::uint8_t code);

// Display name, e.g. "Mass Storage".
std::string_view class_name(UsbClass c);
// Colour and icon; Unknown (and any value outside the enum) gets
// rgb(120,144,156) and "○".
Rgb class_color(UsbClass c);
std::string_view class_icon(UsbClass c);

// The variant's own name ("MassStorage"), as session files write it.
std::string_view class_variant_name(UsbClass c);
std::optional<UsbClass> class_from_variant_name(std::string_view name);

}  // namespace varnokt
