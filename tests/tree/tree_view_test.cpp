/*
 * Checks the plain values the Tree tab draws from. These are section headers with label, id and
 * colour, the key-value rows of the summary, configuration and string grids, interface badges, the
 * choice between decoded fields and raw bytes, and lookup of the selected tree. No ImGui frame is
 * drawn. Each function takes a DeviceTree or one of its nodes and returns text, so the cases
 * compare whole values.
 */
#include "tree/tree_view.h"

#include <gtest/gtest.h>

#include "ui/palette.h"

namespace varnokt {
namespace {

// Builds a low-speed HID device with no strings and no port chain, which each test changes as it
// needs.
DeviceTree mouse() {
  DeviceTree t;
  t.vid = 0x046D;
  t.pid = 0xC077;
  t.bus = 1;
  t.port = 4;
  t.usb_ver = "2.0";
  t.speed = "1.5 Mbit/s (Low)";
  t.device_class = UsbClass::Hid;
  t.class_code = 0x03;
  t.sub_code = 0x01;
  t.proto_code = 0x02;
  t.max_packet0 = 8;
  return t;
}

TEST(TreeHeaders, DeviceHeaderTextAndId) {
  DeviceTree t = mouse();
  t.product = "USB Optical Mouse";
  // The label shows VID:PID in upper case while the id uses lower case, and the id leaves out the
  // product.
  EXPECT_EQ(device_header(t), (SectionHeader{"⬡  USB Optical Mouse [046D:C077]", "dev_046d_c077", palette::kAccent}));

  t.product.reset();
  // Without a product the label falls back to "Unknown Device", and the id does not change.
  EXPECT_EQ(device_header(t).label, "⬡  Unknown Device [046D:C077]");
  EXPECT_EQ(device_header(t).id, "dev_046d_c077");
}

TEST(TreeHeaders, DeviceTextStaysInTheLabelNotTheId) {
  DeviceTree t = mouse();
  t.product = "%s%n##x";
  EXPECT_EQ(device_header(t).label, "⬡  %s%n##x [046D:C077]");
  EXPECT_EQ(device_header(t).id, "dev_046d_c077");
}

TEST(TreeHeaders, StringAndConfigurationHeaders) {
  DeviceTree t = mouse();
  t.vid = 0x0A5C;
  EXPECT_EQ(strings_header(t), (SectionHeader{"📝  String Descriptors", "str_0a5c", palette::kSecondary}));
  ConfigNode c;
  // A default ConfigNode has index 0. The label counts from 1 and the id from 0, so index 2 gives
  // Configuration 3 and cfg_2.
  EXPECT_EQ(config_header(c), (SectionHeader{"⊞  Configuration 1", "cfg_0", palette::kTeal}));
  c.index = 2;
  EXPECT_EQ(config_header(c), (SectionHeader{"⊞  Configuration 3", "cfg_2", palette::kTeal}));
}

struct InterfaceHeaderCase {
  const char* name;
  std::uint8_t config_index;
  std::uint8_t number;
  std::uint8_t alternate;
  UsbClass usb_class;
  const char* label;
  const char* id;
  Rgb color;
};

class InterfaceHeader : public ::testing::TestWithParam<InterfaceHeaderCase> {};

TEST_P(InterfaceHeader, TextIdAndColour) {
  const InterfaceHeaderCase& c = GetParam();
  InterfaceNode iface;
  iface.number = c.number;
  iface.alternate = c.alternate;
  iface.interface_class = c.usb_class;
  EXPECT_EQ(interface_header(c.config_index, iface), (SectionHeader{c.label, c.id, c.color}));
}

// Ids join the configuration index, interface number and alternate setting with underscores. For
// example, configuration 1, interface 12, setting 0 gives iface_1_12_0. An unknown class is drawn
// grey.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceHeader,
    ::testing::Values(
        // Alternate setting 0 shows the number alone; each setting has its own id.
        InterfaceHeaderCase{"alt0", 0, 1, 0, UsbClass::Audio, "  ◈  Interface 1  —  Audio", "iface_0_1_0", {229, 57, 53}},
        InterfaceHeaderCase{"alt2", 0, 1, 2, UsbClass::Audio, "  ◈  Interface 1.2  —  Audio", "iface_0_1_2", {229, 57, 53}},
        InterfaceHeaderCase{"second_config", 1, 12, 0, UsbClass::MassStorage, "  ◈  Interface 12  —  Mass Storage",
                            "iface_1_12_0", {180, 100, 255}},
        InterfaceHeaderCase{"unknown_is_grey", 3, 0, 255, UsbClass::Unknown, "  ◈  Interface 0.255  —  Unknown",
                            "iface_3_0_255", {120, 144, 156}}),
    [](const auto& p) { return std::string(p.param.name); });

// Each row holds two key-value pairs. Bus and port are padded to three digits. The class codes are
// upper-case hex, followed by the class name.
TEST(SummaryRows, WithoutPortChainThreeRows) {
  const std::vector<GridRow> expected{
      {{"VID:PID", "046D:C077"}, {"USB", "2.0"}},
      {{"Bus/Addr", "001 / 004"}, {"Speed", "1.5 Mbit/s (Low)"}},
      {{"Class", "0x03 / 0x01 / 0x02  (HID)"}, {"EP0 MaxPkt", "8 B"}},
  };
  EXPECT_EQ(summary_rows(mouse()), expected);
}

TEST(SummaryRows, PortChainAddsASinglePairRow) {
  DeviceTree t = mouse();
  t.port_chain = {1, 7, 2};
  const std::vector<GridRow> rows = summary_rows(t);
  ASSERT_EQ(rows.size(), 4u);
  // The port-chain row has a single pair, with its ports joined by " → ". A chain of one port
  // shows that port alone.
  EXPECT_EQ(rows[3], (GridRow{{"Port path", "1 → 7 → 2"}}));
  t.port_chain = {3};
  EXPECT_EQ(summary_rows(t)[3], (GridRow{{"Port path", "3"}}));
}

TEST(SummaryRows, BusAndPortKeepThreeDigits) {
  DeviceTree t = mouse();
  t.bus = 200;
  t.port = 123;
  t.class_code = 0xFF;
  t.device_class = UsbClass::VendorSpecific;
  const std::vector<GridRow> rows = summary_rows(t);
  // Three-digit values are kept as they are, and class 0xFF prints in upper case.
  EXPECT_EQ(rows[1][0].value, "200 / 123");
  EXPECT_EQ(rows[2][0].value, "0xFF / 0x01 / 0x02  (Vendor-Specific)");
}

TEST(ConfigRows, CountsPowerAndFlags) {
  ConfigNode c;
  c.index = 1;
  c.interface_count = 3;
  c.max_power_ma = 500;
  // Remote wakeup is left at its default and prints No; the flags print Yes or No.
  c.self_powered = true;
  const std::vector<GridRow> expected{
      {{"Interfaces", "3"}, {"Max Power", "500 mA"}},
      {{"Self-powered", "Yes"}, {"Remote Wakeup", "No"}},
  };
  EXPECT_EQ(config_rows(c), expected);
  // The grid id carries the configuration index.
  EXPECT_EQ(config_grid_id(c), "cfg_props_1");
}

TEST(StringRows, PresentStringsThenExtraStringsInOrder) {
  DeviceTree t = mouse();
  t.manufacturer = "Logitech";
  t.serial = "";  // present though empty
  t.extra_strings = {{5, "fw 1.2"}, {15, "x"}};
  // iProduct is absent and left out, while the empty serial still gets a quoted row. Extra strings
  // follow in list order, keyed by their index in brackets.
  const std::vector<StringRow> expected{
      {"iManufacturer", "\"Logitech\""},
      {"iSerialNumber", "\"\""},
      {"[5]", "\"fw 1.2\""},
      {"[15]", "\"x\""},
  };
  EXPECT_EQ(string_rows(t), expected);
  EXPECT_TRUE(has_string_section(t));
}

TEST(StringRows, OnlyAnExtraStringShowsTheSection) {
  DeviceTree t = mouse();
  t.extra_strings = {{5, "v2"}};
  EXPECT_EQ(string_rows(t), (std::vector<StringRow>{{"[5]", "\"v2\""}}));
  // An extra string alone is enough for has_string_section to hold.
  EXPECT_TRUE(has_string_section(t));
}

TEST(StringRows, NoStringsNoSection) {
  EXPECT_TRUE(string_rows(mouse()).empty());
  EXPECT_FALSE(has_string_section(mouse()));
}

TEST(InterfaceBody, Badges) {
  InterfaceNode iface;
  iface.class_code = 0xFE;
  iface.sub_code = 0x01;
  iface.proto_code = 0x0A;
  // Each code prints as 0x followed by two upper-case hex digits.
  EXPECT_EQ(interface_badges(iface), (std::array<std::string, 3>{"Class 0xFE", "Sub 0x01", "Proto 0x0A"}));
}

struct DetailCase {
  const char* name;
  std::vector<DecodedField> fields;
  Bytes extra;
  InterfaceDetail detail;
};

class InterfaceDetailChoice : public ::testing::TestWithParam<DetailCase> {};

TEST_P(InterfaceDetailChoice, FieldsWinOverRawBytes) {
  InterfaceNode iface;
  iface.fields = GetParam().fields;
  iface.extra = GetParam().extra;
  // Decoded fields are chosen whenever there are any. Raw bytes are chosen only when there are no
  // fields, and Nothing when both are empty.
  EXPECT_EQ(interface_detail(iface), GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceDetailChoice,
    ::testing::Values(DetailCase{"fields_and_extra", {{"HID bcdHID", "1.11"}}, {0x09, 0x21}, InterfaceDetail::DecodedFields},
                      DetailCase{"fields_only", {{"Protocol", "Bidirectional"}}, {}, InterfaceDetail::DecodedFields},
                      DetailCase{"extra_only", {}, {0x01, 0x21}, InterfaceDetail::ExtraBytes},
                      DetailCase{"neither", {}, {}, InterfaceDetail::Nothing}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(InterfaceBody, ExtraBytesLine) {
  InterfaceNode iface;
  iface.extra = {0x07, 0x24, 0xFF};
  // The count is in bytes, and the bytes are written as lower-case hex without separators.
  EXPECT_EQ(extra_bytes_line(iface), "Extra (3 B): 0724ff");
}

TEST(SelectedTree, NoneWithoutAnEntryAtTheIndex) {
  std::vector<DeviceTree> trees{mouse(), mouse()};
  trees[1].pid = 0x1234;
  EXPECT_EQ(selected_tree(trees, std::nullopt), std::nullopt);
  // Index 2 equals the size of the two-tree list, so there is no entry at it.
  EXPECT_EQ(selected_tree(trees, 2), std::nullopt);
  ASSERT_TRUE(selected_tree(trees, 1).has_value());
  // pid 0x1234 tells the second tree from the first.
  EXPECT_EQ(selected_tree(trees, 1)->pid, 0x1234);
  EXPECT_EQ(selected_tree({}, 0), std::nullopt);
}

}  // namespace
}  // namespace varnokt
