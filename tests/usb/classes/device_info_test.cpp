/*
 * Tests the summary that turns a parsed USB device record into a DeviceInfo. It covers version
 * texts made from BCD words, the choice of a class triple, the bus, port and address taken from
 * the port chain, and the speed names. The helpers iface, config and device_with build minimal
 * records that set only the fields a case needs. ClassTripleRule checks each TripleCase row
 * through class_triple and again through to_device_info, so the two must agree. The other tests
 * fill fields by hand and compare single fields or a whole expected DeviceInfo.
 */
#include "usb/classes/device_info.h"

#include <gtest/gtest.h>

#include "usb/classes/speed.h"
#include "usb/classes/version_text.h"

namespace varnokt {
namespace {

// The major is the high byte in decimal and the minor is bits 4 to 7, so the low nibble is
// dropped: 0x0201 gives "2.0", 0x0311 gives "3.1", 0x1000 gives 16 and 0, and 0xFFFF gives 255 and
// 15.
TEST(UsbVersionText, MajorAndBitsFourToSeven) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0x0200, "2.0"}, {0x0210, "2.1"}, {0x0201, "2.0"}, {0x0320, "3.2"}, {0x0000, "0.0"},
      {0x0110, "1.1"}, {0x0311, "3.1"}, {0x1000, "16.0"}, {0xFFFF, "255.15"},
  };
  // Streaming bcd into the failure message shows which row failed.
  for (const auto& [bcd, text] : cases) EXPECT_EQ(usb_version_text(bcd), text) << bcd;
}

// Both bytes print as hexadecimal, the high byte unpadded and the low byte as two lower-case
// digits: 0x1A and 0x0B give "1a.0b", and 0x00 and 0x64 give "0.64".
TEST(BcdVersionText, HighByteBareLowByteTwoDigits) {
  EXPECT_EQ(bcd_version_text(0x01, 0x11), "1.11");
  EXPECT_EQ(bcd_version_text(0x01, 0x10), "1.10");
  EXPECT_EQ(bcd_version_text(0x01, 0x00), "1.00");
  EXPECT_EQ(bcd_version_text(0x00, 0x64), "0.64");
  EXPECT_EQ(bcd_version_text(0x1A, 0x0B), "1a.0b");
}

// Sets only the class triple, the number and the alternate; number and alternate default to 0, the
// first setting of interface 0.
InterfaceInfo iface(std::uint8_t cls, std::uint8_t sub, std::uint8_t proto, std::uint8_t number = 0,
                    std::uint8_t alternate = 0) {
  InterfaceInfo i;
  i.class_code = cls;
  i.subclass = sub;
  i.protocol = proto;
  i.number = number;
  i.alternate = alternate;
  return i;
}

// Takes the configurations by value and moves them into the record.
UsbDevice device_with(std::uint8_t cls, std::uint8_t sub, std::uint8_t proto, std::vector<ConfigInfo> configs) {
  UsbDevice d;
  d.descriptor.bDeviceClass = cls;
  d.descriptor.bDeviceSubClass = sub;
  d.descriptor.bDeviceProtocol = proto;
  d.configs = std::move(configs);
  return d;
}

// name becomes the test's suffix; triple and usb_class are the results expected for device.
struct TripleCase {
  const char* name;
  UsbDevice device;
  ClassTriple triple;
  UsbClass usb_class;
};

class ClassTripleRule : public ::testing::TestWithParam<TripleCase> {};

// The rows show the rule. A nonzero device class wins. Otherwise the first interface with a
// nonzero class supplies the whole triple, searching interfaces and then configurations in order.
// If there is none, the device descriptor's triple stays, so "only_class_zero" keeps {0, 5, 6}.
// Codes missing from the class table, such as 0x12 or 0x04, map to Unknown.
TEST_P(ClassTripleRule, PicksDeviceThenFirstNonZeroInterface) {
  EXPECT_EQ(class_triple(GetParam().device), GetParam().triple);
  const DeviceInfo info = to_device_info(GetParam().device);
  EXPECT_EQ(info.class_code, GetParam().triple.class_code);
  EXPECT_EQ(info.sub_code, GetParam().triple.sub_code);
  EXPECT_EQ(info.proto_code, GetParam().triple.proto_code);
  EXPECT_EQ(info.device_class, GetParam().usb_class);
}

ConfigInfo config(std::vector<InterfaceInfo> interfaces) {
  ConfigInfo c;
  c.interfaces = std::move(interfaces);
  return c;
}

// The lambda turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassTripleRule,
    ::testing::Values(
        TripleCase{"hid_interface", device_with(0, 0, 0, {config({iface(0x03, 0x01, 0x02)})}), {0x03, 0x01, 0x02}, UsbClass::Hid},
        TripleCase{"no_interfaces", device_with(0, 0x05, 0x06, {}), {0, 0x05, 0x06}, UsbClass::Unknown},
        TripleCase{"only_class_zero", device_with(0, 0x05, 0x06, {config({iface(0, 1, 2), iface(0, 3, 4)})}), {0, 0x05, 0x06}, UsbClass::Unknown},
        TripleCase{"device_class_wins", device_with(0xEF, 0x02, 0x01, {config({iface(0x01, 0x01, 0x00), iface(0x01, 0x02, 0x00)})}), {0xEF, 0x02, 0x01}, UsbClass::Miscellaneous},
        TripleCase{"skips_zero_then_alternate", device_with(0, 0, 0, {config({iface(0, 9, 9), iface(0x0E, 0x02, 0x00, 1, 1)})}), {0x0E, 0x02, 0x00}, UsbClass::Video},
        TripleCase{"second_configuration", device_with(0, 0, 0, {config({iface(0, 0, 0)}), config({iface(0x08, 0x06, 0x50)})}), {0x08, 0x06, 0x50}, UsbClass::MassStorage},
        TripleCase{"unlisted_code", device_with(0x12, 0x00, 0x00, {}), {0x12, 0, 0}, UsbClass::Unknown},
        TripleCase{"unlisted_interface", device_with(0, 0, 0, {config({iface(0x04, 0x01, 0x00)})}), {0x04, 0x01, 0x00}, UsbClass::Unknown}),
    [](const auto& p) { return std::string(p.param.name); });

// The bus comes from the first entry of the port chain {2, 7, 3}. The address and port both read
// 3, matching d.port. usb_ver comes from bcdUSB 0x0200, num_configs comes from bNumConfigurations,
// and the serial, never set, stays nullopt.
TEST(DeviceInfoSummary, CopiesIdentityStringsAndSpeed) {
  UsbDevice d = device_with(0, 0, 0, {config({iface(0x03, 0x01, 0x02)})});
  d.vid = 0x046D;
  d.pid = 0xC52B;
  d.descriptor.idVendor = 0x046D;
  d.descriptor.idProduct = 0xC52B;
  d.descriptor.bcdUSB = 0x0200;
  d.descriptor.bNumConfigurations = 2;
  d.manufacturer = "Logitech";
  d.product = "USB Receiver";
  d.port_chain = {2, 7, 3};
  d.port = 3;
  d.speed = UsbSpeed::Full;

  const DeviceInfo info = to_device_info(d);
  EXPECT_EQ(info.bus, 2);
  EXPECT_EQ(info.address, 3);
  EXPECT_EQ(info.port, 3);
  EXPECT_EQ(info.vid, 0x046D);
  EXPECT_EQ(info.pid, 0xC52B);
  EXPECT_EQ(info.usb_ver, "2.0");
  EXPECT_EQ(info.manufacturer, "Logitech");
  EXPECT_EQ(info.product, "USB Receiver");
  EXPECT_EQ(info.serial, std::nullopt);
  EXPECT_EQ(info.speed, "12 Mbit/s (Full)");
  EXPECT_EQ(info.num_configs, 2);
}

// Both getters keep only the low eight bits: 0x1FF gives 0xFF, 0x104 gives 0x04, and a chain of
// {256} gives bus 0.
TEST(DeviceInfoSummary, BusAndPortAreTruncatedToEightBits) {
  UsbDevice d;
  d.port_chain = {0x1FF, 0x104};
  d.port = 0x104;
  EXPECT_EQ(bus_number(d), 0xFF);
  EXPECT_EQ(port_number(d), 0x04);
  const DeviceInfo info = to_device_info(d);
  EXPECT_EQ(info.bus, 0xFF);
  EXPECT_EQ(info.port, 0x04);
  EXPECT_EQ(info.address, 0x04);
  d.port_chain = {256};
  EXPECT_EQ(bus_number(d), 0);
}

// The record has ids, an instance id and a product name, but no class, configurations, port chain
// or speed. The summary must equal a default DeviceInfo except for vid, pid and product, usb_ver
// "0.0" from bcdUSB 0, an Unknown class and speed "Unknown". The instance id appears nowhere in
// it.
TEST(DeviceInfoSummary, RecordTheHubWalkMissed) {
  UsbDevice d;
  d.instance_id = "USB\\VID_1234&PID_5678\\X";
  d.vid = 0x1234;
  d.pid = 0x5678;
  d.descriptor.idVendor = 0x1234;
  d.descriptor.idProduct = 0x5678;
  d.product = "Friendly";

  DeviceInfo expected;
  expected.vid = 0x1234;
  expected.pid = 0x5678;
  expected.usb_ver = "0.0";
  expected.device_class = UsbClass::Unknown;
  expected.product = "Friendly";
  expected.speed = "Unknown";
  EXPECT_EQ(to_device_info(d), expected);
}

// Each enum value has its own text; the value 9, cast from outside the enum, reads "Unknown".
TEST(SpeedNames, EveryIndexAndStrayValues) {
  const std::pair<UsbSpeed, const char*> cases[] = {
      {UsbSpeed::Low, "1.5 Mbit/s (Low)"},       {UsbSpeed::Full, "12 Mbit/s (Full)"},
      {UsbSpeed::High, "480 Mbit/s (High)"},     {UsbSpeed::Super, "5 Gbit/s (SuperSpeed)"},
      {UsbSpeed::SuperPlus, "10 Gbit/s (SuperSpeed+)"}, {UsbSpeed::Unknown, "Unknown"},
      {static_cast<UsbSpeed>(9), "Unknown"},
  };
  for (const auto& [speed, text] : cases) EXPECT_EQ(speed_name(speed), text);
}

}  // namespace
}  // namespace varnokt
