#pragma once
// The Compare tab's content as texts and colours: two devices of the list
// set side by side over the 14 fields of COMPARE_FIELDS. Rebuilt every
// frame; a pick at or past the end of the device list counts as no pick.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "usb/classes/device_info.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

inline constexpr std::string_view kCompareLabelA = "Device A:";
inline constexpr std::string_view kCompareLabelB = "  vs  Device B:";
inline constexpr std::string_view kNoPick = "— select —";
inline constexpr std::string_view kSelectTwoDevices = "Select two devices above";
// The text of an absent manufacturer, product or serial.
inline constexpr std::string_view kNoText = "—";

struct CompareRow {
  std::string label;
  std::string text_a;
  std::string text_b;
  bool same = false;  // the two texts are equal byte for byte
  friend bool operator==(const CompareRow&, const CompareRow&) = default;
};

// One field of the comparison: its label and how a device's text is made.
struct CompareField {
  std::string_view label;
  std::string (*text)(const DeviceInfo&);
};

inline constexpr std::size_t COMPARE_FIELD_COUNT = 14;

// VID, PID, USB Version, Speed, Class, Class Code, Sub Code, Proto Code,
// Manufacturer, Product, Serial, Num Configs, Bus, Address.
const std::array<CompareField, COMPARE_FIELD_COUNT>& compare_fields();

// The 14 rows, in display order.
std::vector<CompareRow> compare_rows(const DeviceInfo& a, const DeviceInfo& b);
std::size_t difference_count(std::span<const CompareRow> rows);

// The device a pick names, or none when there is no pick or it is at or
// past the end of the list.
const DeviceInfo* picked_device(const std::vector<DeviceInfo>& devices, std::optional<std::size_t> pick);
// The closed picker's face: the picked device's name, or "— select —".
std::string picker_face(const std::vector<DeviceInfo>& devices, std::optional<std::size_t> pick);
// "{:04X}:{:04X} {}" of VID, PID and name.
std::string picker_row_text(const DeviceInfo& device);
// Whether row `index` is shown selected in a picker holding `pick`.
bool picker_row_selected(std::optional<std::size_t> pick, std::size_t index);

// One drawn row: "{} {:<26}" of marker and label, "  {:<32}" of each text,
// all in `color`: dim with the marker " " when the texts agree, yellow with
// "!" when they differ.
struct CompareRowView {
  std::string label;
  std::string text_a;
  std::string text_b;
  Rgb color;
  friend bool operator==(const CompareRowView&, const CompareRowView&) = default;
};

CompareRowView compare_row_view(const CompareRow& row);

// The header: "Field" padded to 28 (secondary grey), "  {:<32}" of device
// A's name (light blue) and of device B's (teal).
struct CompareHeader {
  std::string field;
  std::string name_a;
  std::string name_b;
  friend bool operator==(const CompareHeader&, const CompareHeader&) = default;
};

CompareHeader compare_header(const DeviceInfo& a, const DeviceInfo& b);

// "{} field(s) differ"; yellow above 0, green at 0.
std::string difference_text(std::size_t count);
Rgb difference_color(std::size_t count);

// Everything below the pickers when both picks count.
struct CompareTable {
  CompareHeader header;
  std::vector<CompareRowView> rows;
  std::string difference;
  Rgb difference_color;
};

// None unless both picks name devices of the list; then the table.
std::optional<CompareTable> compare_table(const std::vector<DeviceInfo>& devices, std::optional<std::size_t> pick_a,
                                          std::optional<std::size_t> pick_b);

}  // namespace varnokt
