/*
 * Builds the Compare tab's texts and colours for two devices from the list. A constant table of 14
 * labels and formatter functions turns each device into one text per field. compare_rows pairs
 * these texts and flags the byte-equal ones, and the view functions pad them into fixed columns.
 * compare_table is the entry point: it resolves both picks through picked_device, yields nothing
 * if either pick misses, and otherwise assembles the header, the rows and the difference line with
 * its colour. The picker helpers turn a pick index into the combo's face text and row texts.
 */
#include "compare/compare_rows.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/text.h"
#include "ui/palette.h"

namespace varnokt {
namespace {

// VID and PID print as four upper-case hex digits with no prefix (0x1A2B gives "1A2B"); the
// one-byte codes get a "0x" prefix.
std::string hex4(std::uint16_t value) { return fmt::format("{:04X}", value); }
std::string hex2(std::uint8_t value) { return fmt::format("0x{:02X}", value); }
std::string decimal(std::uint8_t value) { return fmt::format("{}", value); }
// An absent text shows as kNoText, so two absent values compare equal.
std::string text_or_dash(const std::optional<std::string>& text) { return text ? *text : std::string(kNoText); }

// Captureless lambdas convert to the plain function pointers that CompareField holds, which lets
// the table be constexpr; its order is the display order.
constexpr std::array<CompareField, COMPARE_FIELD_COUNT> COMPARE_FIELDS{{
    {"VID", [](const DeviceInfo& d) { return hex4(d.vid); }},
    {"PID", [](const DeviceInfo& d) { return hex4(d.pid); }},
    {"USB Version", [](const DeviceInfo& d) { return d.usb_ver; }},
    {"Speed", [](const DeviceInfo& d) { return d.speed; }},
    {"Class", [](const DeviceInfo& d) { return std::string(class_name(d.device_class)); }},
    {"Class Code", [](const DeviceInfo& d) { return hex2(d.class_code); }},
    {"Sub Code", [](const DeviceInfo& d) { return hex2(d.sub_code); }},
    {"Proto Code", [](const DeviceInfo& d) { return hex2(d.proto_code); }},
    {"Manufacturer", [](const DeviceInfo& d) { return text_or_dash(d.manufacturer); }},
    {"Product", [](const DeviceInfo& d) { return text_or_dash(d.product); }},
    {"Serial", [](const DeviceInfo& d) { return text_or_dash(d.serial); }},
    {"Num Configs", [](const DeviceInfo& d) { return decimal(d.num_configs); }},
    {"Bus", [](const DeviceInfo& d) { return decimal(d.bus); }},
    {"Address", [](const DeviceInfo& d) { return decimal(d.address); }},
}};

// "  {:<32}", padding by code points.
std::string column(std::string_view text) { return "  " + pad_right(text, 32); }

}  // namespace

const std::array<CompareField, COMPARE_FIELD_COUNT>& compare_fields() { return COMPARE_FIELDS; }

std::vector<CompareRow> compare_rows(const DeviceInfo& a, const DeviceInfo& b) {
  std::vector<CompareRow> rows;
  rows.reserve(COMPARE_FIELDS.size());
  for (const CompareField& field : COMPARE_FIELDS) {
    CompareRow row{std::string(field.label), field.text(a), field.text(b)};
    // The comparison is of the formatted texts, not the raw fields.
    row.same = row.text_a == row.text_b;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::size_t difference_count(std::span<const CompareRow> rows) {
  // count_if yields a signed count, which is cast back to size_t.
  return static_cast<std::size_t>(std::ranges::count_if(rows, [](const CompareRow& r) { return !r.same; }));
}

const DeviceInfo* picked_device(const std::vector<DeviceInfo>& devices, std::optional<std::size_t> pick) {
  // An index at or past the end gives nullptr instead of reading out of range: index 3 with three
  // devices is no pick.
  if (!pick || *pick >= devices.size()) return nullptr;
  return &devices[*pick];
}

std::string picker_face(const std::vector<DeviceInfo>& devices, std::optional<std::size_t> pick) {
  const DeviceInfo* device = picked_device(devices, pick);
  return device ? device_name(*device) : std::string(kNoPick);
}

std::string picker_row_text(const DeviceInfo& device) {
  return fmt::format("{:04X}:{:04X} {}", device.vid, device.pid, device_name(device));
}

// An empty pick marks no row selected.
bool picker_row_selected(std::optional<std::size_t> pick, std::size_t index) { return pick && *pick == index; }

CompareRowView compare_row_view(const CompareRow& row) {
  const std::string_view marker = row.same ? " " : "!";
  // The label column is the marker, a space and the label padded to 26, which makes 28 in all and
  // lines up with the header's "Field" padded to 28.
  return {fmt::format("{} ", marker) + pad_right(row.label, 26), column(row.text_a), column(row.text_b),
          row.same ? palette::kDim : palette::kYellow};
}

CompareHeader compare_header(const DeviceInfo& a, const DeviceInfo& b) {
  // Both name columns use the same "  {:<32}" padding as the row texts, so the columns line up.
  return {pad_right("Field", 28), column(device_name(a)), column(device_name(b))};
}

std::string difference_text(std::size_t count) { return fmt::format("{} field(s) differ", count); }

// Exactly zero differences is green; any count above zero is yellow.
Rgb difference_color(std::size_t count) { return count > 0 ? palette::kYellow : palette::kGreen; }

std::optional<CompareTable> compare_table(const std::vector<DeviceInfo>& devices, std::optional<std::size_t> pick_a,
                                          std::optional<std::size_t> pick_b) {
  const DeviceInfo* a = picked_device(devices, pick_a);
  const DeviceInfo* b = picked_device(devices, pick_b);
  // If either pick is missing, the result is nullopt, and the tab shows the "Select two devices
  // above" text instead of a table.
  if (!a || !b) return std::nullopt;
  const std::vector<CompareRow> rows = compare_rows(*a, *b);
  // The rows, difference text and colour start empty and are filled below.
  CompareTable table{compare_header(*a, *b), {}, {}, {}};
  for (const CompareRow& row : rows) table.rows.push_back(compare_row_view(row));
  // The count comes from the raw rows, because the views keep no same flag, only a colour.
  const std::size_t differ = difference_count(rows);
  table.difference = difference_text(differ);
  table.difference_color = difference_color(differ);
  return table;
}

}  // namespace varnokt
