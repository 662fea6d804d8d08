/*
 * Tests build_descriptor_tree, which turns a UsbDevice record into a DeviceTree of a device
 * summary, configurations, interfaces and endpoints, in the record's order. A composite device
 * from headset serves most cases: an audio interface with two alternate settings, a HID interface,
 * and a second configuration with a printer. Its bulk, isochronous and interrupt endpoints let the
 * interval test vary only the speed. Interface extra bytes go through the class-descriptor decoder
 * into fields, while endpoint extra bytes are copied unchanged. Narrow tree fields keep the low
 * eight bits of wider inputs.
 */
#include "tree/descriptor_tree.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

// Fills only the endpoint fields the tree reads. The transfer type is in the low two bits of
// attributes: 0x09 is isochronous, 0x03 interrupt and 0x02 bulk.
EndpointInfo endpoint(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet, std::uint8_t interval,
                      Bytes extra = {}) {
  EndpointInfo e;
  e.address = address;
  e.attributes = attributes;
  e.max_packet = max_packet;
  e.interval = interval;
  e.extra = std::move(extra);
  return e;
}

InterfaceInfo interface(std::uint8_t number, std::uint8_t alternate, std::uint8_t cls, std::uint8_t sub,
                        std::uint8_t proto, Bytes extra, std::vector<EndpointInfo> endpoints) {
  InterfaceInfo i;
  i.number = number;
  i.alternate = alternate;
  i.class_code = cls;
  i.subclass = sub;
  i.protocol = proto;
  i.extra = std::move(extra);
  i.endpoints = std::move(endpoints);
  return i;
}

const Bytes HID9 = {0x09, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, 0x3F, 0x00};
const Bytes CS_ENDPOINT = {0x07, 0x25, 0x01, 0x01, 0x00, 0x00, 0x00};

// A composite headset-like device: audio streaming with two alternate
// settings, then a HID interface; a second configuration with a printer.
UsbDevice headset(UsbSpeed speed) {
  UsbDevice d;
  d.vid = 0x0D8C;
  d.pid = 0x0014;
  d.descriptor.idVendor = 0x0D8C;
  d.descriptor.idProduct = 0x0014;
  // bcdUSB 0x0210 appears in usb_ver as 2.1.
  d.descriptor.bcdUSB = 0x0210;
  d.descriptor.bMaxPacketSize0 = 64;
  // These subclass and protocol values are not what the summary shows. bDeviceClass stays 0, so
  // the summary takes class, subclass and protocol from the first interface with a non-zero class.
  d.descriptor.bDeviceSubClass = 0x07;
  d.descriptor.bDeviceProtocol = 0x08;
  d.manufacturer = "C-Media";
  d.product = "USB Headset";
  d.extra_strings = {{5, "fw 1.2"}, {9, "x"}};
  // The bus is the first entry of port_chain, here 1, while port comes from the port field.
  d.port_chain = {1, 7, 2};
  d.port = 2;
  d.speed = speed;

  ConfigInfo c1;
  c1.max_power_ma = 100;
  c1.attributes = 0xA0;  // bus-powered, remote wakeup
  c1.interfaces = {
      interface(1, 0, 0x01, 0x02, 0x00, {}, {}),
      interface(1, 1, 0x01, 0x02, 0x00, {0x07, 0x24, 0x01, 0x01, 0x01, 0x01, 0x00},
                {endpoint(0x01, 0x09, 200, 1, CS_ENDPOINT)}),
      interface(3, 0, 0x03, 0x00, 0x00, HID9, {endpoint(0x83, 0x03, 4, 10), endpoint(0x04, 0x03, 8, 4)}),
  };
  ConfigInfo c2;
  c2.max_power_ma = 500;
  c2.attributes = 0xC0;  // self-powered
  c2.interfaces = {interface(0, 0, 0x07, 0x01, 0x02, {}, {endpoint(0x02, 0x02, 512, 0), endpoint(0x81, 0x02, 512, 0)})};
  d.configs = {c1, c2};
  return d;
}

TEST(DescriptorTree, DeviceSummary) {
  const DeviceTree t = build_descriptor_tree(headset(UsbSpeed::Full));
  EXPECT_EQ(t.vid, 0x0D8C);
  EXPECT_EQ(t.pid, 0x0014);
  EXPECT_EQ(t.bus, 1);
  EXPECT_EQ(t.port, 2);
  EXPECT_EQ(t.port_chain, (std::vector<std::uint32_t>{1, 7, 2}));
  EXPECT_EQ(t.usb_ver, "2.1");
  EXPECT_EQ(t.speed, "12 Mbit/s (Full)");
  EXPECT_EQ(t.device_class, UsbClass::Audio);  // first interface with a non-zero class
  EXPECT_EQ(t.class_code, 0x01);
  EXPECT_EQ(t.sub_code, 0x02);
  EXPECT_EQ(t.proto_code, 0x00);
  EXPECT_EQ(t.max_packet0, 64);
  EXPECT_EQ(t.manufacturer, "C-Media");
  EXPECT_EQ(t.product, "USB Headset");
  EXPECT_EQ(t.serial, std::nullopt);
  EXPECT_EQ(t.extra_strings, (std::vector<std::pair<std::uint8_t, std::string>>{{5, "fw 1.2"}, {9, "x"}}));
}

TEST(DescriptorTree, ConfigurationsInterfacesAndEndpointsInRecordOrder) {
  const DeviceTree t = build_descriptor_tree(headset(UsbSpeed::Full));
  ASSERT_EQ(t.configs.size(), 2u);
  const ConfigNode& c1 = t.configs[0];
  EXPECT_EQ(c1.index, 0);
  EXPECT_EQ(c1.interface_count, 3);  // both alternate settings of interface 1 count
  EXPECT_EQ(c1.max_power_ma, 100);
  EXPECT_FALSE(c1.self_powered);
  EXPECT_TRUE(c1.remote_wakeup);
  const ConfigNode& c2 = t.configs[1];
  EXPECT_EQ(c2.index, 1);
  EXPECT_EQ(c2.interface_count, 1);
  EXPECT_EQ(c2.max_power_ma, 500);
  EXPECT_TRUE(c2.self_powered);
  EXPECT_FALSE(c2.remote_wakeup);

  ASSERT_EQ(c1.interfaces.size(), 3u);
  const InterfaceNode& alt0 = c1.interfaces[0];
  const InterfaceNode& alt1 = c1.interfaces[1];
  const InterfaceNode& hid = c1.interfaces[2];
  EXPECT_EQ(alt0.number, 1);
  EXPECT_EQ(alt0.alternate, 0);
  EXPECT_TRUE(alt0.endpoints.empty());
  EXPECT_TRUE(alt0.fields.empty());
  EXPECT_EQ(alt1.alternate, 1);
  EXPECT_EQ(alt1.interface_class, UsbClass::Audio);
  EXPECT_EQ(alt1.extra, (Bytes{0x07, 0x24, 0x01, 0x01, 0x01, 0x01, 0x00}));
  EXPECT_EQ(alt1.fields, (std::vector<DecodedField>{{"CS_INTERFACE class-specific", "07240101010100"}}));

  EXPECT_EQ(hid.number, 3);
  EXPECT_EQ(hid.interface_class, UsbClass::Hid);
  EXPECT_EQ(hid.class_code, 0x03);
  EXPECT_EQ(hid.fields.size(), 4u);
  ASSERT_EQ(hid.endpoints.size(), 2u);
  // Direction comes from bit 0x80 of the address, so 0x83 is IN and 0x04 is OUT.
  EXPECT_EQ(hid.endpoints[0].address, 0x83);
  EXPECT_FALSE(hid.endpoints[0].is_out);
  EXPECT_EQ(hid.endpoints[0].transfer_type, TransferType::Interrupt);
  EXPECT_EQ(hid.endpoints[0].max_packet, 4);
  EXPECT_EQ(hid.endpoints[1].address, 0x04);
  EXPECT_TRUE(hid.endpoints[1].is_out);

  const InterfaceNode& printer = c2.interfaces[0];
  EXPECT_EQ(printer.interface_class, UsbClass::Printer);
  // The printer interface has no extra bytes, so the decoder names its protocol 0x02.
  EXPECT_EQ(printer.fields, (std::vector<DecodedField>{{"Protocol", "Bidirectional"}}));
}

TEST(DescriptorTree, EndpointExtraBytesAreCopiedNotDecoded) {
  const DeviceTree t = build_descriptor_tree(headset(UsbSpeed::Full));
  const EndpointNode& iso = t.configs[0].interfaces[1].endpoints.at(0);
  EXPECT_EQ(iso.transfer_type, TransferType::Isochronous);
  EXPECT_EQ(iso.extra, CS_ENDPOINT);
  for (const DecodedField& f : t.configs[0].interfaces[1].fields) EXPECT_NE(f.label, "CS_ENDPOINT class-specific");
}

TEST(DescriptorTree, IntervalsFollowTheDeviceSpeed) {
  struct Case {
    UsbSpeed speed;
    std::uint64_t iso_b1, int_b10, int_b4, bulk;
  };
  // At full and unknown speed, each interval used here is bInterval milliseconds. At high speed it
  // is 125 µs times 2^(bInterval-1), so 10 gives 125 << 9 and 4 gives 1000. The bulk interval of 0
  // still maps to 1000 or 125.
  const Case cases[] = {
      {UsbSpeed::Full, 1000, 10000, 4000, 1000},
      {UsbSpeed::High, 125, 125u << 9, 1000, 125},
      {UsbSpeed::Unknown, 1000, 10000, 4000, 1000},
  };
  for (const Case& c : cases) {
    const DeviceTree t = build_descriptor_tree(headset(c.speed));
    SCOPED_TRACE(t.speed);
    EXPECT_EQ(t.configs[0].interfaces[1].endpoints[0].interval_us, c.iso_b1);
    EXPECT_EQ(t.configs[0].interfaces[2].endpoints[0].interval_us, c.int_b10);
    EXPECT_EQ(t.configs[0].interfaces[2].endpoints[1].interval_us, c.int_b4);
    EXPECT_EQ(t.configs[1].interfaces[0].endpoints[0].interval_us, c.bulk);
  }
}

TEST(DescriptorTree, RecordTheHubWalkMissed) {
  UsbDevice d;
  d.vid = 0x1234;
  d.pid = 0x5678;
  d.descriptor.idVendor = 0x1234;
  d.descriptor.idProduct = 0x5678;
  // A record with nothing but the IDs gives zero bus and port, version 0.0, Unknown speed and
  // class, and no configurations.
  const DeviceTree t = build_descriptor_tree(d);
  EXPECT_EQ(t.bus, 0);
  EXPECT_EQ(t.port, 0);
  EXPECT_TRUE(t.port_chain.empty());
  EXPECT_EQ(t.usb_ver, "0.0");
  EXPECT_EQ(t.speed, "Unknown");
  EXPECT_EQ(t.device_class, UsbClass::Unknown);
  EXPECT_EQ(t.class_code, 0);
  EXPECT_EQ(t.product, std::nullopt);
  EXPECT_TRUE(t.configs.empty());
}

TEST(DescriptorTree, WideNumbersAreTruncatedToEightBits) {
  UsbDevice d;
  d.port_chain = {0x102, 3};
  d.port = 0x1FF;
  ConfigInfo c;
  // Three hundred interfaces make the count wrap, since 300 mod 256 is 44, yet all 300 nodes are
  // kept.
  c.interfaces.resize(300);
  d.configs = {c};
  const DeviceTree t = build_descriptor_tree(d);
  // 0x102 keeps its low byte 0x02, and port 0x1FF keeps 0xFF.
  EXPECT_EQ(t.bus, 0x02);
  EXPECT_EQ(t.port, 0xFF);
  EXPECT_EQ(t.port_chain, (std::vector<std::uint32_t>{0x102, 3}));  // the chain itself is kept whole
  EXPECT_EQ(t.configs[0].interface_count, 300 - 256);
  EXPECT_EQ(t.configs[0].interfaces.size(), 300u);
}

TEST(DescriptorTree, DeviceClassWinsOverInterfaces) {
  UsbDevice d = headset(UsbSpeed::High);
  // A non-zero bDeviceClass wins, so the summary codes come from the device descriptor, while each
  // interface keeps its own class.
  d.descriptor.bDeviceClass = 0xEF;
  d.descriptor.bDeviceSubClass = 0x02;
  d.descriptor.bDeviceProtocol = 0x01;
  const DeviceTree t = build_descriptor_tree(d);
  EXPECT_EQ(t.device_class, UsbClass::Miscellaneous);
  EXPECT_EQ(t.class_code, 0xEF);
  EXPECT_EQ(t.sub_code, 0x02);
  EXPECT_EQ(t.proto_code, 0x01);
  EXPECT_EQ(t.configs[0].interfaces[0].interface_class, UsbClass::Audio);
}

}  // namespace
}  // namespace varnokt
