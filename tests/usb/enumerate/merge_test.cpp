/*
 * Checks merge_hub_walk, which takes the records parsed from the Plug and Play list and the
 * records from the hub walk. It returns the listed records in list order, each replaced by its
 * first walked record with the same vid/pid. That replacement keeps the listed instance id and,
 * when present, the listed product. Listed records with no match stay unchanged; walked records
 * with no listed match are dropped. The parameterised cases compare whole records against
 * completed(), and a separate test spells out the kept and taken fields.
 */
#include "usb/enumerate/merge.h"

#include <gtest/gtest.h>

#include "support/record_invariants.h"

namespace varnokt {
namespace {

// Only the fields the Plug and Play list supplies: instance id, vid/pid mirrored into the
// descriptor, and an optional product.
UsbDevice listed(std::string id, std::uint16_t vid, std::uint16_t pid, std::optional<std::string> product) {
  UsbDevice d;
  d.instance_id = std::move(id);
  d.vid = vid;
  d.pid = pid;
  d.descriptor.idVendor = vid;
  d.descriptor.idProduct = pid;
  d.product = std::move(product);
  return d;
}

// Fills every field the hub walk supplies. The WinUSB path, serial and chain depend on the port,
// so records walked on different ports differ.
UsbDevice walked(std::uint16_t vid, std::uint16_t pid, std::uint32_t port, std::string product) {
  UsbDevice d;
  d.hub_path = "\\\\.\\USB#ROOT_HUB30#1";
  d.port_chain = {1, port};
  d.port = port;
  d.vid = vid;
  d.pid = pid;
  d.descriptor = {0x0200, vid, pid, 0x0100, 0, 0, 0, 64, 1, 2, 3, 1};
  ConfigInfo config;
  config.configuration_value = 1;
  config.interfaces.push_back(InterfaceInfo{{EndpointInfo{{6, 0x30, 0, 0, 0, 0}, 512, 0x81, 2, 0}}, {}, 0, 0, 8, 6, 80, 0});
  d.configs = {config};
  d.extra_strings = {{4, "Build 7"}};
  d.winusb_path = "\\\\?\\usb#vid_x#" + std::to_string(port);
  d.manufacturer = "Maker";
  d.product = std::move(product);
  d.serial = "SN" + std::to_string(port);
  d.speed = UsbSpeed::High;
  return d;
}

// What a listed record becomes when completed from its hub-walk match.
UsbDevice completed(UsbDevice rec, const UsbDevice& match) {
  // Saves the two fields the listing owns before the record is overwritten. A listed product wins;
  // an empty one falls back to the walked product.
  const auto instance_id = rec.instance_id;
  const auto product = rec.product ? rec.product : match.product;
  rec = match;
  rec.instance_id = instance_id;
  rec.product = product;
  return rec;
}

struct MergeCase {
  const char* name;
  std::vector<UsbDevice> preliminary;
  std::vector<UsbDevice> walked;
  std::vector<UsbDevice> expected;
  friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, CompletesListedRecordsFromTheHubWalk) {
  const auto& c = GetParam();
  const auto merged = merge_hub_walk(c.preliminary, c.walked);
  EXPECT_EQ(merged, c.expected);
  expect_record_invariants(merged);
}

// kComposite has no product, as a generic listed name would leave it, so its product must come
// from the walk.
const UsbDevice kMouse = listed("USB\\VID_046D&PID_C077\\1", 0x046D, 0xC077, "USB Optical Mouse");
const UsbDevice kComposite = listed("USB\\VID_1234&PID_5678\\2", 0x1234, 0x5678, std::nullopt);
const UsbDevice kMouseWalked = walked(0x046D, 0xC077, 1, "Logitech Mouse");
const UsbDevice kCompositeWalked = walked(0x1234, 0x5678, 2, "Combo Keyboard");
// Same pair on port 3, walked after kCompositeWalked; the first one walked must win.
const UsbDevice kCompositeWalkedAgain = walked(0x1234, 0x5678, 3, "Second Combo");

INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    ::testing::Values(
        MergeCase{"match_keeps_friendly_product", {kMouse}, {kMouseWalked}, {completed(kMouse, kMouseWalked)}},
        MergeCase{"no_match_unchanged", {kMouse}, {kCompositeWalked}, {kMouse}},
        MergeCase{"nothing_walked", {kMouse, kComposite}, {}, {kMouse, kComposite}},
        MergeCase{"composite_takes_iproduct",
                  {kComposite},
                  {kCompositeWalked},
                  {completed(kComposite, kCompositeWalked)}},
        MergeCase{"same_pair_twice_first_walked_wins",
                  {kComposite},
                  {kCompositeWalked, kCompositeWalkedAgain},
                  {completed(kComposite, kCompositeWalked)}},
        MergeCase{"preliminary_order_kept_and_unlisted_dropped",
                  {kComposite, kMouse},
                  {kMouseWalked, walked(0x9999, 0x0001, 4, "Unlisted"), kCompositeWalked},
                  {completed(kComposite, kCompositeWalked), completed(kMouse, kMouseWalked)}}),
    [](const auto& p) { return std::string(p.param.name); });

// Spells out the split: product and instance id from the listing; manufacturer, serial, chain,
// configs and speed from the walk.
TEST(Merge, ProductFromFriendlyNameStaysAndTheRestComesFromTheWalk) {
  const auto merged = merge_hub_walk({kMouse}, {kMouseWalked});
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].product, "USB Optical Mouse");
  EXPECT_EQ(merged[0].manufacturer, "Maker");
  EXPECT_EQ(merged[0].serial, "SN1");
  EXPECT_EQ(merged[0].instance_id, "USB\\VID_046D&PID_C077\\1");
  EXPECT_EQ(merged[0].port_chain, (std::vector<std::uint32_t>{1, 1}));
  EXPECT_EQ(merged[0].configs, kMouseWalked.configs);
  EXPECT_EQ(merged[0].speed, UsbSpeed::High);
}

}  // namespace
}  // namespace varnokt
