/*
 * Tests refresh_selected_tree, which calls an enumerator, looks in the fresh records for the
 * selected device by VID and PID, and rebuilds only that device's tree. The fixture keeps a device
 * list and a parallel tree list, both built from the same three records. It counts enumerator
 * calls, so each test can tell whether enumeration happened at all.
 */
#include "tree/refresh_tree.h"

#include <gtest/gtest.h>

#include "support/usb_records.h"

namespace varnokt {
namespace {

using test::usb_record;

// Three listed devices with their trees; a refresh may see them changed.
struct RefreshTree : ::testing::Test {
  std::vector<UsbDevice> before{usb_record(0x046D, 0xC077, "Mouse"), usb_record(0x0781, 0x5567, "Stick"),
                                usb_record(0x04B8, 0x0005, "Printer")};
  std::vector<DeviceInfo> devices;
  std::vector<DeviceTree> trees;
  int enumerations = 0;

  void SetUp() override {
    for (const UsbDevice& d : before) {
      devices.push_back(to_device_info(d));
      trees.push_back(build_descriptor_tree(d));
    }
  }

  // The lambda holds its own copy of the records and counts each call through the fixture, which
  // outlives it.
  Enumerator returning(std::vector<UsbDevice> fresh) {
    return [this, fresh] {
      ++enumerations;
      return fresh;
    };
  }

  std::vector<std::optional<std::string>> products() const {
    std::vector<std::optional<std::string>> out;
    for (const DeviceTree& t : trees) out.push_back(t.product);
    return out;
  }
};

TEST_F(RefreshTree, ReplacesOnlyTheSelectedEntry) {
  UsbDevice stick = usb_record(0x0781, 0x5567, "Stick v2");
  stick.port_chain = {2, 3};
  // The fresh list is in another order and also changes the other devices.
  const auto fresh = returning({usb_record(0x04B8, 0x0005, "Printer v2"), stick, usb_record(0x046D, 0xC077, "Mouse v2")});
  const std::vector<DeviceInfo> devices_before = devices;

  // Index 1 is the stick. Its tree takes the fresh product and port chain, while the mouse and
  // printer trees keep their old ones whatever order the fresh list is in.
  EXPECT_TRUE(refresh_selected_tree(trees, devices, 1, fresh));
  EXPECT_EQ(enumerations, 1);
  EXPECT_EQ(products(), (std::vector<std::optional<std::string>>{"Mouse", "Stick v2", "Printer"}));
  EXPECT_EQ(trees[1].port_chain, (std::vector<std::uint32_t>{2, 3}));
  // The device list is left untouched; only the tree changes.
  EXPECT_EQ(devices, devices_before);
}

TEST_F(RefreshTree, TakesTheFirstRecordWithTheSameVidAndPid) {
  // The 0xC078 record differs only in PID and is skipped. Of the two 0xC077 records, the first one
  // wins.
  const auto fresh = returning({usb_record(0x046D, 0xC078, "Other"), usb_record(0x046D, 0xC077, "First"),
                                usb_record(0x046D, 0xC077, "Second")});
  EXPECT_TRUE(refresh_selected_tree(trees, devices, 0, fresh));
  EXPECT_EQ(trees[0].product, "First");
}

TEST_F(RefreshTree, NoMatchOrEmptyEnumerationChangesNothing) {
  // A PID that is one off counts as no match. Both failed refreshes still cost one enumeration
  // each.
  EXPECT_FALSE(refresh_selected_tree(trees, devices, 2, returning({usb_record(0x04B8, 0x0006, "Near miss")})));
  EXPECT_FALSE(refresh_selected_tree(trees, devices, 2, returning({})));
  EXPECT_EQ(enumerations, 2);
  EXPECT_EQ(products(), (std::vector<std::optional<std::string>>{"Mouse", "Stick", "Printer"}));
}

TEST_F(RefreshTree, WithoutASelectionNothingIsEnumerated) {
  const auto fresh = returning({usb_record(0x046D, 0xC077, "Mouse v2")});
  EXPECT_FALSE(refresh_selected_tree(trees, devices, std::nullopt, fresh));
  // Index 3 equals the list size, so it is treated like having no selection.
  EXPECT_FALSE(refresh_selected_tree(trees, devices, 3, fresh));
  EXPECT_EQ(enumerations, 0);
  EXPECT_EQ(products(), (std::vector<std::optional<std::string>>{"Mouse", "Stick", "Printer"}));
}

TEST_F(RefreshTree, IndexPastTheTreesIsLeftAlone) {
  // The tree list now holds two entries while the device list still holds three, so index 2 names
  // a device that has no tree.
  trees.pop_back();
  EXPECT_FALSE(refresh_selected_tree(trees, devices, 2, returning({usb_record(0x04B8, 0x0005, "Printer v2")})));
  EXPECT_EQ(products(), (std::vector<std::optional<std::string>>{"Mouse", "Stick"}));
}

}  // namespace
}  // namespace varnokt
