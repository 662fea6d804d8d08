/*
 * Tests the comparison of two USB devices. compare_rows gives fourteen labelled rows, each with
 * both sides' texts and a same flag. compare_table takes the device list and two optional picks
 * and turns those rows into padded, coloured views with a difference summary. It gives no table
 * when either pick is missing or past the end. compare_header, picker_face and the picker row
 * helpers produce the names the tab shows.
 */
#include "compare/compare_rows.h"

#include <gtest/gtest.h>

#include "support/text.h"
#include "ui/palette.h"

namespace varnokt {
namespace {

// Every field that compare_rows reads is set, so each row's text can be checked.
DeviceInfo keyboard() {
  DeviceInfo d;
  d.bus = 1;
  d.address = 3;
  d.port = 3;
  d.vid = 0x046D;
  d.pid = 0xC31C;
  d.usb_ver = "2.0";
  d.device_class = UsbClass::Hid;
  d.class_code = 0x03;
  d.sub_code = 0x01;
  d.proto_code = 0x01;
  d.manufacturer = "Logitech";
  d.product = "USB Keyboard";
  d.serial = "A1";
  d.speed = "1.5 Mbit/s (Low)";
  d.num_configs = 1;
  return d;
}

std::vector<std::string> labels(const std::vector<CompareRow>& rows) {
  std::vector<std::string> out;
  for (const CompareRow& r : rows) out.push_back(r.label);
  return out;
}

// Labels of rows whose same flag is false, in row order.
std::vector<std::string> differing(const std::vector<CompareRow>& rows) {
  std::vector<std::string> out;
  for (const CompareRow& r : rows)
    if (!r.same) out.push_back(r.label);
  return out;
}

TEST(CompareRows, FourteenFieldsInOrderWithTheirTexts) {
  const std::vector<CompareRow> rows = compare_rows(keyboard(), keyboard());
  EXPECT_EQ(labels(rows), (std::vector<std::string>{"VID", "PID", "USB Version", "Speed", "Class", "Class Code",
                                                    "Sub Code", "Proto Code", "Manufacturer", "Product", "Serial",
                                                    "Num Configs", "Bus", "Address"}));
  std::vector<std::string> texts;
  for (const CompareRow& r : rows) texts.push_back(r.text_a);
  // VID and PID show as four upper-case hex digits without a prefix, the three codes as "0x" and
  // two digits, the class by its name, and the counts, bus and address in decimal.
  EXPECT_EQ(texts, (std::vector<std::string>{"046D", "C31C", "2.0", "1.5 Mbit/s (Low)", "HID", "0x03", "0x01", "0x01",
                                             "Logitech", "USB Keyboard", "A1", "1", "1", "3"}));
}

TEST(CompareRows, SameDeviceAgreesEverywhere) {
  const std::vector<DeviceInfo> devices{keyboard()};
  // Both picks can name the same list entry, and all fourteen rows then agree.
  const std::vector<CompareRow> rows = compare_rows(devices[0], devices[0]);
  EXPECT_EQ(difference_count(rows), 0u);
  const auto table = compare_table(devices, 0, 0);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->rows.size(), COMPARE_FIELD_COUNT);
  for (const CompareRowView& row : table->rows) {
    EXPECT_EQ(row.color, palette::kDim);
    // A row that agrees has a blank marker column, so its label starts with two spaces and is
    // drawn dim.
    EXPECT_TRUE(row.label.starts_with("  ")) << row.label;  // blank marker, then the separating blank
  }
  EXPECT_EQ(table->difference, "0 field(s) differ");
  EXPECT_EQ(table->difference_color, palette::kGreen);
}

TEST(CompareRows, OnlySerialsDiffer) {
  DeviceInfo b = keyboard();
  b.serial = "B2";
  const std::vector<CompareRow> rows = compare_rows(keyboard(), b);
  EXPECT_EQ(differing(rows), (std::vector<std::string>{"Serial"}));
  EXPECT_EQ(difference_count(rows), 1u);

  // Serial is the eleventh row, at index 10. Its marker becomes "!" and the row turns yellow,
  // while its neighbour Product stays dim. A nonzero count turns the summary yellow as well.
  const auto table = compare_table({keyboard(), b}, 0, 1);
  ASSERT_TRUE(table.has_value());
  const CompareRowView& serial = table->rows[10];
  EXPECT_EQ(serial.label, "! Serial                    ");
  EXPECT_EQ(serial.color, palette::kYellow);
  EXPECT_EQ(table->rows[9].color, palette::kDim);
  EXPECT_EQ(table->difference, "1 field(s) differ");
  EXPECT_EQ(table->difference_color, palette::kYellow);
}

TEST(CompareRows, ProductAgainstNone) {
  DeviceInfo b = keyboard();
  b.product.reset();
  const std::vector<CompareRow> rows = compare_rows(keyboard(), b);
  // A missing string shows as a dash and counts as a difference from any present text.
  EXPECT_EQ(rows[9], (CompareRow{"Product", "USB Keyboard", "—", false}));
  EXPECT_EQ(differing(rows), (std::vector<std::string>{"Product"}));

  const CompareHeader header = compare_header(keyboard(), b);
  EXPECT_EQ(header.field, "Field                       ");
  // The header names each side by its product, or by VID:PID when there is none. Each name gets
  // two leading spaces and is padded to a fixed width.
  EXPECT_EQ(header.name_a, "  USB Keyboard                    ");
  EXPECT_EQ(header.name_b, "  046D:C31C                       ");
}

TEST(CompareRows, TwoDevicesWithoutStringsAgreeOnTheirDashes) {
  DeviceInfo a = keyboard(), b = keyboard();
  a.manufacturer.reset();
  b.manufacturer.reset();
  const std::vector<CompareRow> rows = compare_rows(a, b);
  // Two missing values show the same dash and count as the same.
  EXPECT_EQ(rows[8], (CompareRow{"Manufacturer", "—", "—", true}));
}

TEST(CompareRows, AnEmptyStringIsNotAMissingOne) {
  DeviceInfo b = keyboard();
  b.serial = "";
  DeviceInfo c = keyboard();
  c.serial.reset();
  // An empty serial and a missing serial still differ.
  EXPECT_EQ(differing(compare_rows(b, c)), (std::vector<std::string>{"Serial"}));
}

TEST(CompareRows, PaddingCountsCharactersNotBytes) {
  DeviceInfo b = keyboard();
  b.manufacturer.reset();
  const CompareRowView row = compare_row_view(compare_rows(keyboard(), b)[8]);
  // The dash is one code point but three bytes. Padding by code points gives 2 + 1 + 31 = 34
  // characters, and "Logitech" gives 2 + 8 + 24 = 34.
  EXPECT_EQ(row.text_b, "  —" + std::string(31, ' '));
  EXPECT_EQ(code_point_count(row.text_b), 34u);
  EXPECT_EQ(row.text_a, "  Logitech" + std::string(24, ' '));

  // Longer texts are drawn whole.
  DeviceInfo long_name = keyboard();
  long_name.product = std::string(40, 'x');
  // A 40-character name is longer than the padded width, so it gets only its two leading spaces
  // and is neither padded nor cut.
  EXPECT_EQ(compare_header(long_name, long_name).name_a, "  " + std::string(40, 'x'));
}

TEST(ComparePicks, PastTheEndCountsAsNone) {
  const std::vector<DeviceInfo> devices{keyboard(), keyboard()};
  EXPECT_EQ(picker_face(devices, std::nullopt), "— select —");
  // Index 2 is past the end of a two-entry list, so it shows the same face as no pick.
  EXPECT_EQ(picker_face(devices, 2), "— select —");
  EXPECT_EQ(picker_face(devices, 1), "USB Keyboard");
  EXPECT_EQ(picked_device(devices, 2), nullptr);
  EXPECT_EQ(picked_device(devices, 1), &devices[1]);

  // A shorter list after a refresh: the old pick B no longer counts.
  EXPECT_FALSE(compare_table(devices, 0, 5).has_value());
  EXPECT_FALSE(compare_table(devices, 0, std::nullopt).has_value());
  // An empty list gives no table even when both picks are 0.
  EXPECT_FALSE(compare_table({}, 0, 0).has_value());
  // The picks need not be in list order: A may come after B.
  EXPECT_TRUE(compare_table(devices, 1, 0).has_value());
}

TEST(ComparePicks, PickerRows) {
  DeviceInfo nameless = keyboard();
  nameless.product.reset();
  EXPECT_EQ(picker_row_text(keyboard()), "046D:C31C USB Keyboard");
  // device_name falls back to VID:PID, so a nameless device shows its id twice in the row text.
  EXPECT_EQ(picker_row_text(nameless), "046D:C31C 046D:C31C");
  EXPECT_EQ(device_name(nameless), "046D:C31C");
  EXPECT_TRUE(picker_row_selected(1, 1));
  EXPECT_FALSE(picker_row_selected(1, 0));
  // A row is selected only when a pick exists and equals its index.
  EXPECT_FALSE(picker_row_selected(std::nullopt, 0));
}

}  // namespace
}  // namespace varnokt
