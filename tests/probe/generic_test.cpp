// The pure parts of the deep probe: the descriptor dump's lines, the bulk
// endpoint pair, the drain's read length and the dispatch.
#include "probe/generic.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "probe/class_probes.h"
#include "probe/hid.h"
#include "support/usb_records.h"

namespace varnokt {
namespace {

// Builds an endpoint with only address, attributes and max packet set. In these tests attributes 2
// is bulk, 3 interrupt and 1 isochronous, and max packet defaults to 64.
EndpointInfo ep(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet = 64) {
  EndpointInfo e;
  e.address = address;
  e.attributes = attributes;
  e.max_packet = max_packet;
  return e;
}

// Subclass and protocol keep their defaults, which the dump prints as 0x00.
InterfaceInfo iface(std::uint8_t number, std::uint8_t alternate, std::uint8_t cls, std::vector<EndpointInfo> eps) {
  InterfaceInfo i;
  i.number = number;
  i.alternate = alternate;
  i.class_code = cls;
  i.endpoints = std::move(eps);
  return i;
}

// Each inner list becomes one configuration, appended in order, on a record for 0x1234:0x5678; an
// empty outer list gives a device with no configurations.
UsbDevice with_interfaces(std::vector<std::vector<InterfaceInfo>> configs) {
  UsbDevice d = test::usb_record(0x1234, 0x5678);
  for (auto& interfaces : configs) {
    ConfigInfo c;
    c.interfaces = std::move(interfaces);
    d.configs.push_back(std::move(c));
  }
  return d;
}

using Pair = std::optional<std::pair<std::uint8_t, std::uint8_t>>;

// The cases fix the search's rules. The result is (OUT, IN), with bit 0x80 marking IN. Only
// interfaces of the asked class count, and a later endpoint of a direction replaces an earlier
// one. Findings carry over between entries and configurations, and the pair is checked only after
// a whole entry. So in "pair checked after a whole entry", OUT is already 0x04 at the check,
// giving (0x04, 0x81), and 0x85 is never reached.
TEST(FindBulkEndpoints, Table) {
  constexpr std::uint8_t kBulk = 2, kInt = 3, MSC = 0x08;
  const struct Case {
    const char* name;
    UsbDevice device;
    Pair expected;
  } cases[] = {
      {"later IN replaces earlier",
       with_interfaces({{iface(0, 0, MSC, {ep(0x81, kBulk), ep(0x02, kBulk), ep(0x83, kBulk)})}}),
       Pair{{0x02, 0x83}}},
      {"other class ignored",
       with_interfaces({{iface(0, 0, 0xFF, {ep(0x81, kBulk), ep(0x01, kBulk)}),
                         iface(1, 0, MSC, {ep(0x82, kBulk), ep(0x03, kBulk)})}}),
       Pair{{0x03, 0x82}}},
      {"findings carry across entries",
       with_interfaces({{iface(0, 0, MSC, {ep(0x81, kBulk)}), iface(1, 0, 0xFF, {ep(0x05, kBulk)}),
                         iface(2, 0, MSC, {ep(0x02, kBulk)})}}),
       Pair{{0x02, 0x81}}},
      {"pair checked after a whole entry",
       with_interfaces({{iface(0, 0, MSC, {ep(0x81, kBulk), ep(0x02, kBulk), ep(0x04, kBulk)}),
                         iface(1, 0, MSC, {ep(0x85, kBulk)})}}),
       Pair{{0x04, 0x81}}},
      {"first completed entry wins",
       with_interfaces({{iface(0, 0, MSC, {ep(0x81, kBulk), ep(0x02, kBulk)}),
                         iface(0, 1, MSC, {ep(0x83, kBulk), ep(0x04, kBulk)})}}),
       Pair{{0x02, 0x81}}},
      {"across configurations",
       with_interfaces({{iface(0, 0, MSC, {ep(0x81, kBulk)})}, {iface(0, 0, MSC, {ep(0x01, kBulk)})}}),
       Pair{{0x01, 0x81}}},
      {"interrupt does not count", with_interfaces({{iface(0, 0, MSC, {ep(0x81, kInt), ep(0x02, kBulk)})}}),
       std::nullopt},
      {"only IN", with_interfaces({{iface(0, 0, MSC, {ep(0x81, kBulk), ep(0x82, kBulk)})}}), std::nullopt},
      {"no configurations", with_interfaces({}), std::nullopt},
  };
  // The streamed name marks which table row failed.
  for (const auto& c : cases) EXPECT_EQ(find_bulk_endpoints(c.device, MSC), c.expected) << c.name;
}

// The result is four times the whole 16-bit max-packet field, with no masking: 64 gives 256,
// 0x1400 gives 0x5000, 0xFFFF gives 262140 (which fits in 32 bits), and 0 gives 0.
TEST(DrainReadLength, FourPacketsInThirtyTwoBits) {
  EXPECT_EQ(drain_read_length(ep(0x81, 2, 64)), 256u);
  EXPECT_EQ(drain_read_length(ep(0x81, 1, 0x1400)), 0x5000u);  // the whole field, high-bandwidth bits too
  EXPECT_EQ(drain_read_length(ep(0x81, 1, 0xFFFF)), 262140u);
  EXPECT_EQ(drain_read_length(ep(0x81, 2, 0)), 0u);
}

TEST(PortChainText, BracketedDecimalList) {
  EXPECT_EQ(port_chain_text({1, 4, 2}), "[1, 4, 2]");
  EXPECT_EQ(port_chain_text({12}), "[12]");
  EXPECT_EQ(port_chain_text({}), "[]");
}

// A nonzero string index alone (7 here) prints no string line; the line appears only once the text
// is set, with the text starting after padding.
TEST(DescriptorDump, StringLinesOnlyWhenPresentAndTheirText) {
  UsbDevice d = test::usb_record(0x1234, 0x5678);
  d.descriptor.iManufacturer = 7;
  const auto none = descriptor_dump_lines(d, 0x1234, 0x5678);
  for (const auto& line : none)
    for (const char* key : {"  iManufacturer", "  iProduct", "  iSerialNumber"})
      EXPECT_FALSE(line.starts_with(key)) << line;
  d.manufacturer = "Acme";
  const auto acme = descriptor_dump_lines(d, 0x1234, 0x5678);
  EXPECT_NE(std::ranges::find(acme, "  iManufacturer     Acme"), acme.end());
}

// Only the major digit and bits 4–7 show, so 0x0201 prints 2.0; index 4 is the bcdUSB line's fixed
// position.
TEST(DescriptorDump, UsbReleaseShowsMajorAndBitsFourToSeven) {
  for (auto [bcd, text] : {std::pair{0x0110, "1.1"}, {0x0320, "3.2"}, {0x0201, "2.0"}, {0x0000, "0.0"}}) {
    UsbDevice d = test::usb_record(0x1234, 0x5678);
    d.descriptor.bcdUSB = static_cast<std::uint16_t>(bcd);
    EXPECT_EQ(descriptor_dump_lines(d, 0x1234, 0x5678)[4], std::string("  bcdUSB            ") + text);
  }
}

// The header uses the ids passed in, not the record's, along with the port chain text.
TEST(DescriptorDump, HeaderNamesTheAskedIdsAndTheChain) {
  UsbDevice d = test::usb_record(0x1234, 0x5678);
  d.port_chain = {2, 3};
  EXPECT_EQ(descriptor_dump_lines(d, 0x1234, 0x5678)[0], "=== 1234:5678  Port chain: [2, 3] ===");
}

// Attributes 0x60 print both self-powered and remote wakeup. Each alternate setting gets its own
// "Interface n.a" block, and bNumInterfaces counts entries (2), not distinct numbers. A leading
// "\n" puts a blank line before each heading.
TEST(DescriptorDump, EveryAlternateSettingIsAnInterface) {
  UsbDevice d = with_interfaces({{iface(0, 0, 0x01, {}), iface(0, 1, 0x01, {ep(0x81, 1, 192)})}});
  d.configs[0].attributes = 0x60;
  d.configs[0].max_power_ma = 500;
  const auto lines = descriptor_dump_lines(d, 0x1234, 0x5678);
  // Taking the last 16 lines keeps the check free of the device descriptor lines ahead of them.
  const std::vector<std::string> tail(lines.end() - 16, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "\n  === Configuration 1 ===",
                      "    bNumInterfaces      2",
                      "    Self-powered        true",
                      "    Remote Wakeup       true",
                      "    Max Power           500 mA",
                      "\n    --- Interface 0.0 ---",
                      "      bInterfaceClass    0x01  (Audio)",
                      "      bInterfaceSubClass 0x00",
                      "      bInterfaceProtocol 0x00",
                      "      bNumEndpoints      0",
                      "\n    --- Interface 0.1 ---",
                      "      bInterfaceClass    0x01  (Audio)",
                      "      bInterfaceSubClass 0x00",
                      "      bInterfaceProtocol 0x00",
                      "      bNumEndpoints      1",
                      "      EP 0x81 [IN Isochronous] MaxPkt=192 Interval=0",
                  }));
}

// A class with a row in class_probes() dispatches to that row's run, and any other class to
// vendor_sweep. The loop covers every value below USB_CLASS_COUNT, and the fixed list pins the
// classes known to have no row.
TEST(ClassDispatch, EveryClassWithoutARowRunsTheVendorSweep) {
  EXPECT_EQ(class_probe_for(UsbClass::Hid), &probe_hid);
  for (std::size_t i = 0; i < USB_CLASS_COUNT; ++i) {
    const auto c = static_cast<UsbClass>(i);
    // The projection on device_class finds the first row for the class, which is the row
    // class_probe_for must agree with.
    const auto row = std::ranges::find(class_probes(), c, &ClassProbe::device_class);
    EXPECT_EQ(class_probe_for(c), row == class_probes().end() ? &vendor_sweep : row->run) << class_name(c);
  }
  for (UsbClass c : {UsbClass::Unknown, UsbClass::Hub, UsbClass::Cdc, UsbClass::Audio, UsbClass::Video,
                     UsbClass::VendorSpecific})
    EXPECT_EQ(class_probe_for(c), &vendor_sweep) << class_name(c);
}

}  // namespace
}  // namespace varnokt
