/*
 * Tests the HID helpers on raw bytes alone. hid_report_descriptor_length walks an interface's
 * extra descriptor bytes for the HID class descriptor's report length and falls back to 512.
 * report_descriptor_lines turns each whole short item of a report descriptor into one fixed-width
 * line. usage_page_name, collection_type_name and hid_main_item_flags map numbers to the text
 * those lines use. Each parameterized case carries a name, which the instantiations turn into the
 * test name.
 */
#include "probe/hid.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

// One chain of descriptor bytes, as found after an interface descriptor, and the length the walk
// must return for it.
struct LengthCase {
  const char* name;
  Bytes extra;
  std::uint16_t expected;
};

class ReportLength : public ::testing::TestWithParam<LengthCase> {};

// The cases fix the walk's rules. Each descriptor starts with its length byte and its type byte,
// and the walk steps forward by that length. A type 0x21 descriptor of at least 9 bytes that fits
// in the buffer yields the little-endian 16-bit value at offsets 7 and 8 (0x34, 0x12 gives
// 0x1234). A 7-byte one is stepped over. A length of 0 or 1, a descriptor reaching past the end,
// or a single byte left over ends the walk with 512.
TEST_P(ReportLength, WalksTheChainOfDescriptors) {
  EXPECT_EQ(hid_report_descriptor_length(GetParam().extra), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, ReportLength,
    ::testing::Values(
        LengthCase{"Announced", {9, 0x21, 0x11, 0x01, 0, 1, 0x22, 63, 0}, 63},
        LengthCase{"SixteenBit", {9, 0x21, 0x11, 0x01, 0, 1, 0x22, 0x34, 0x12}, 0x1234},
        LengthCase{"Zero", {9, 0x21, 0x11, 0x01, 0, 1, 0x22, 0, 0}, 0},
        LengthCase{"NoExtra", {}, 512},
        LengthCase{"AfterAnotherDescriptor", {5, 0x24, 1, 2, 3, 9, 0x21, 0x11, 0x01, 0, 1, 0x22, 60, 0}, 60},
        LengthCase{"LongerHidDescriptor", {12, 0x21, 0x11, 0x01, 0, 2, 0x22, 77, 0, 0x23, 5, 0}, 77},
        LengthCase{"SevenBytesIsSkipped", {7, 0x21, 0x11, 0x01, 0, 1, 0x22, 9, 0x21, 0x11, 0x01, 0, 1, 0x22, 8, 0}, 8},
        LengthCase{"OnlySevenBytes", {7, 0x21, 0x11, 0x01, 0, 1, 0x22}, 512},
        LengthCase{"OtherType", {9, 0x22, 0x11, 0x01, 0, 1, 0x22, 63, 0}, 512},
        LengthCase{"ReachesPastTheEnd", {9, 0x21, 0x11, 0x01, 0, 1, 0x22, 63}, 512},
        LengthCase{"ZeroLengthBreaksTheChain", {0, 0x24, 9, 0x21, 0x11, 0x01, 0, 1, 0x22, 63, 0}, 512},
        LengthCase{"OneLengthBreaksTheChain", {1, 9, 0x21, 0x11, 0x01, 0, 1, 0x22, 63, 0}, 512},
        LengthCase{"OneByteLeft", {3, 0x24, 1, 9}, 512}),
    [](const auto& p) { return std::string(p.param.name); });

// A report descriptor's bytes and the exact lines expected from it, in order.
struct ItemCase {
  const char* name;
  Bytes descriptor;
  std::vector<std::string> lines;
};

class ReportItems : public ::testing::TestWithParam<ItemCase> {};

// The prefix byte's low two bits give the data size (code 3 means 4 bytes), bits 2–3 the kind, and
// bits 4–7 the tag. Data is little-endian and zero-extended, so 0x15 0x81 prints 129. An item cut
// short by the end is dropped and nothing follows it. 0xFE is read as a short item too: size 2,
// kind 3, tag 0xF, data 0x2211.
TEST_P(ReportItems, OneLinePerWholeItem) { EXPECT_EQ(report_descriptor_lines(GetParam().descriptor), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ReportItems,
    ::testing::Values(
        ItemCase{"MouseStart",
                 {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01},
                 {"    Usage Page (Generic Desktop)             0x00000001 (1)",
                  "    Usage (Mouse)                            0x00000002 (2)",
                  "    Collection (Application)                 0x00000001 (1)"}},
        ItemCase{"ZeroExtended", {0x15, 0x81}, {"    Logical Minimum (129)                    0x00000081 (129)"}},
        ItemCase{"MainFlags",
                 {0x81, 0x02, 0x81, 0x03, 0x91, 0x07, 0xB1, 0xFE, 0xC0},
                 {"    Input (Data|Var|Abs)                     0x00000002 (2)",
                  "    Input (Const|Var|Abs)                    0x00000003 (3)",
                  "    Output (Const|Var|Rel)                   0x00000007 (7)",
                  "    Feature (Data|Var|Rel)                   0x000000FE (254)",
                  "    End Collection                           0x00000000 (0)"}},
        ItemCase{"SizeCodeThreeIsFourBytes",
                 {0x27, 0x78, 0x56, 0x34, 0x12, 0x0B, 0x38, 0x02, 0x01, 0x00},
                 {"    Logical Maximum (305419896)              0x12345678 (305419896)",
                  "    Usage (0x10238)                          0x00010238 (66104)"}},
        ItemCase{"TrailingCutItem",
                 {0x75, 0x08, 0x26, 0xFF},
                 {"    Report Size (8 bits)                     0x00000008 (8)"}},
        ItemCase{"CutFourByteItem", {0x17, 1, 2, 3}, {}},
        ItemCase{"ReservedAndLongPrefixes",
                 {0x0D, 0x00, 0xFE, 0x11, 0x22, 0xF1, 0x00},
                 {"    Unknown (kind=3 tag=0x0)                 0x00000000 (0)",
                  "    Unknown (kind=3 tag=0xF)                 0x00002211 (8721)",
                  "    Unknown (kind=0 tag=0xF)                 0x00000000 (0)"}},
        ItemCase{"LocalTagSixHasNoRow",
                 {0x69, 0x01, 0x79, 0x02, 0xA9, 0x01},
                 {"    Unknown (kind=2 tag=0x6)                 0x00000001 (1)",
                  "    String Index (2)                         0x00000002 (2)",
                  "    Delimiter (1)                            0x00000001 (1)"}},
        ItemCase{"GlobalTexts",
                 {0x35, 0x00, 0x46, 0x00, 0x01, 0x55, 0x0E, 0x65, 0x11, 0x85, 0x02, 0x95, 0x04, 0xA4, 0xB4, 0xC4},
                 {"    Physical Minimum (0)                     0x00000000 (0)",
                  "    Physical Maximum (256)                   0x00000100 (256)",
                  "    Unit Exponent (14)                       0x0000000E (14)",
                  "    Unit (0x11)                              0x00000011 (17)",
                  "    Report ID (2)                            0x00000002 (2)",
                  "    Report Count (4)                         0x00000004 (4)",
                  "    Push                                     0x00000000 (0)",
                  "    Pop                                      0x00000000 (0)",
                  "    Unknown (kind=1 tag=0xC)                 0x00000000 (0)"}},
        ItemCase{"LocalTexts",
                 {0x19, 0x01, 0x29, 0x03, 0x39, 0x01, 0x49, 0x02, 0x59, 0x03, 0x89, 0x04, 0x99, 0x05},
                 {"    Usage Minimum (Pointer)                  0x00000001 (1)",
                  "    Usage Maximum (0x0003)                   0x00000003 (3)",
                  "    Designator Index (1)                     0x00000001 (1)",
                  "    Designator Minimum (2)                   0x00000002 (2)",
                  "    Designator Maximum (3)                   0x00000003 (3)",
                  "    String Minimum (4)                       0x00000004 (4)",
                  "    String Maximum (5)                       0x00000005 (5)"}},
        ItemCase{"CollectionsAndVendorPage",
                 {0xA1, 0x05, 0xA1, 0x07, 0x06, 0xA0, 0xFF},
                 {"    Collection (Usage Switch)                0x00000005 (5)",
                  "    Collection (Vendor)                      0x00000007 (7)",
                  "    Usage Page (Vendor)                      0x0000FFA0 (65440)"}},
        ItemCase{"Empty", {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// One usage page number and the name expected for it.
struct PageCase {
  std::uint32_t page;
  const char* name;
};

// Named rows take single values or ranges: 0x80–0x83 is Monitor, 0x84–0x87 Power, and
// 0xFF00–0xFFFF Vendor. Gaps are Unknown. 0x1FF00 also gives Unknown, so the whole 32-bit value is
// compared, not its low 16 bits.
TEST(UsagePageName, NamesEveryRowAndRange) {
  const PageCase cases[] = {
      {0x00, "Unknown"},          {0x01, "Generic Desktop"},    {0x02, "Simulation"},
      {0x03, "VR"},               {0x04, "Sport"},              {0x05, "Game"},
      {0x06, "Generic Device"},   {0x07, "Keyboard/Keypad"},    {0x08, "LEDs"},
      {0x09, "Button"},           {0x0A, "Ordinal"},            {0x0B, "Telephony"},
      {0x0C, "Consumer"},         {0x0D, "Digitizer"},          {0x0E, "Unknown"},
      {0x0F, "Physical Interface"}, {0x10, "Unicode"},          {0x11, "Unknown"},
      {0x14, "Alphanumeric Display"}, {0x40, "Medical"},        {0x7F, "Unknown"},
      {0x80, "Monitor"},          {0x83, "Monitor"},            {0x84, "Power"},
      {0x87, "Power"},            {0x88, "Unknown"},            {0x8C, "Bar Code Scanner"},
      {0x8D, "Scale"},            {0x90, "Camera Control"},     {0x91, "Arcade"},
      {0x92, "Unknown"},          {0xFEFF, "Unknown"},          {0xFF00, "Vendor"},
      {0xFFA0, "Vendor"},         {0xFFFF, "Vendor"},           {0x10000, "Unknown"},
      {0x1FF00, "Unknown"},
  };
  // std::hex makes a failure print the page number in hex, matching the table.
  for (const auto& c : cases) EXPECT_EQ(usage_page_name(c.page), c.name) << std::hex << c.page;
}

// Values 0 to 6 index the names in order; 7 and everything above it, up to 0xFFFFFFFF, is Vendor.
TEST(CollectionTypeName, FromSevenUpIsVendor) {
  const char* names[] = {"Physical", "Application", "Logical", "Report", "Named Array", "Usage Switch", "Usage Modifier"};
  for (std::uint32_t v = 0; v < 7; ++v) EXPECT_EQ(collection_type_name(v), names[v]);
  for (std::uint32_t v : {7u, 0x80u, 0xFFu, 0xFFFFFFFFu}) EXPECT_EQ(collection_type_name(v), "Vendor");
}

// Bit 0 picks Data or Const, bit 1 Array or Var, and bit 2 Abs or Rel. 0xFFFFFFF8 has those three
// bits clear, so it prints like 0.
TEST(MainItemFlags, ThreeLowBitsOnly) {
  EXPECT_EQ(hid_main_item_flags(0x00), "Data|Array|Abs");
  EXPECT_EQ(hid_main_item_flags(0x02), "Data|Var|Abs");
  EXPECT_EQ(hid_main_item_flags(0x05), "Const|Array|Rel");
  EXPECT_EQ(hid_main_item_flags(0xFFFFFFF8), "Data|Array|Abs");
}

}  // namespace
}  // namespace varnokt
