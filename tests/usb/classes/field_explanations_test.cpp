/*
 * Tests the tooltip texts of grid keys. field_explanation maps a key to its text or to nullopt,
 * and explained_field pairs a key and a value with their colors and that tooltip. The first test
 * gathers every key of the summary and configuration grids and requires each to be explained.
 */
#include "usb/classes/field_explanations.h"

#include "help/explain_field.h"

#include <gtest/gtest.h>

#include "tree/descriptor_tree.h"
#include "tree/tree_view.h"
#include "ui/palette.h"

namespace varnokt {
namespace {

// A two-entry port chain and a default ConfigNode give 11 keys in all. A grid key added without
// text fails the assertion, and any added or dropped key changes the count.
TEST(FieldExplanation, EveryGridKeyOfTheTreeTabIsExplained) {
  DeviceTree tree;
  tree.port_chain = {1, 7};
  std::vector<GridRow> rows = summary_rows(tree);
  const std::vector<GridRow> config = config_rows(ConfigNode{});
  rows.insert(rows.end(), config.begin(), config.end());
  std::size_t keys = 0;
  for (const GridRow& row : rows)
    for (const GridPair& pair : row) {
      const auto text = field_explanation(pair.key);
      ASSERT_TRUE(text.has_value()) << pair.key;
      EXPECT_FALSE(text->empty()) << pair.key;
      ++keys;
    }
  EXPECT_EQ(keys, 11u);
}

// Pins the full texts, so any edit to the wording must be made here too.
TEST(FieldExplanation, BusAddrTextIsExact) {
  EXPECT_EQ(field_explanation("Bus/Addr"),
            "The physical location of this device on your USB infrastructure. Bus = which USB controller chip (your "
            "PC likely has 2-4). Address = assigned by Windows when the device was plugged in (changes on "
            "reconnect). Use the port path below for a stable physical location reference.");
  EXPECT_EQ(field_explanation("Interfaces"),
            "Number of independent functions. A headset has 2: audio + HID for volume buttons.");
}

// Lookup is exact in case and whitespace and matches only whole keys, so prefixes, the empty key
// and other field names give nullopt.
TEST(FieldExplanation, KeysCompareWholeAndExactly) {
  for (const char* key : {"bus/addr", "Bus/Addr ", "Bus", "", "iProduct", "VID", "Self-Powered"})
    EXPECT_EQ(field_explanation(key), std::nullopt) << key;
}

// A known key gets the secondary color for the key, the value color for the value, and the same
// text that field_explanation returns as its tooltip.
TEST(ExplainedField, TooltipOnlyForKnownKeys) {
  const ExplainedField known = explained_field("Bus/Addr", "001 / 004");
  EXPECT_EQ(known.key, "Bus/Addr");
  EXPECT_EQ(known.value, "001 / 004");
  EXPECT_EQ(known.key_color, palette::kSecondary);
  EXPECT_EQ(known.value_color, palette::kValue);
  EXPECT_EQ(known.tooltip, field_explanation("Bus/Addr"));

  // The value is never looked up, even when it reads like a known key.
  const ExplainedField unknown = explained_field("Serial", "Bus/Addr");
  EXPECT_EQ(unknown.tooltip, std::nullopt);
}

}  // namespace
}  // namespace varnokt
