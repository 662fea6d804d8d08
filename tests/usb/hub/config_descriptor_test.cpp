/*
 * Checks parse_config_descriptor against hand-built configuration descriptors, one table row per
 * case, each compared whole with an expected ConfigInfo. Byte builders (cat, intf, ep) make the
 * input, and record builders (iface, epi, config) make the matching expected result, so each row
 * reads as bytes beside the record they must become. The rows fix how descriptors are grouped:
 * which interface or endpoint collects the extra descriptors that follow it, how the announced
 * endpoint count limits what is read, and how short, truncated or zero-length descriptors are
 * stepped over or end the scan.
 */
#include "usb/hub/config_descriptor.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

// Joins the parts in order into one buffer, so a row can list its descriptors in the sequence they
// are parsed.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Configuration 1, bus powered, 100 mA; wTotalLength plays no part.
const Bytes kHeader{9, 2, 0, 0, 1, 1, 0, 0x80, 50};
// The endpoint count byte only limits how many following endpoints are read; the parsed
// InterfaceInfo keeps no such field, and the trailing 1, 2, 5 come back unchanged through iface.
Bytes intf(std::uint8_t number, std::uint8_t alt, std::uint8_t endpoints, std::uint8_t cls) {
  return {9, 4, number, alt, endpoints, cls, 1, 2, 5};
}
// Writes max_packet low byte first: 0x0180 becomes the bytes 0x80, 0x01.
Bytes ep(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet, std::uint8_t interval) {
  return {7, 5, address, attributes, static_cast<std::uint8_t>(max_packet & 0xFF),
          static_cast<std::uint8_t>(max_packet >> 8), interval};
}
const Bytes kIad{8, 0x0B, 0, 2, 0x0E, 3, 0, 0};
const Bytes kHid{9, 0x21, 0x11, 0x01, 0, 1, 0x22, 0x3F, 0};
const Bytes kCompanion{6, 0x30, 15, 0, 0, 0};
const Bytes kCsEndpoint{5, 0x25, 1, 1, 3};

// Expected record for intf with the same trailing 1, 2, 5; extra holds whatever descriptors sit
// between this interface and its first endpoint.
InterfaceInfo iface(std::uint8_t number, std::uint8_t alt, std::uint8_t cls, std::vector<EndpointInfo> endpoints = {},
                   Bytes extra = {}) {
  return InterfaceInfo{std::move(endpoints), std::move(extra), number, alt, cls, 1, 2, 5};
}
EndpointInfo epi(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet, std::uint8_t interval,
                 Bytes extra = {}) {
  return EndpointInfo{std::move(extra), max_packet, address, attributes, interval};
}
// Expected record for kHeader alone: its power byte 50 comes back as 100 mA, with configuration
// value 1, attributes 0x80 and no extra bytes.
ConfigInfo config(std::vector<InterfaceInfo> interfaces) { return ConfigInfo{std::move(interfaces), {}, 100, 1, 0, 0x80}; }

// One row: raw bytes and the record they must parse to; PrintTo makes gtest show only the row's
// name.
struct ConfigCase {
  const char* name;
  Bytes bytes;
  ConfigInfo expected;
  friend void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigParse : public ::testing::TestWithParam<ConfigCase> {};

// Compares the whole record, so a stray extra byte or endpoint anywhere fails the row.
TEST_P(ConfigParse, Parses) { EXPECT_EQ(parse_config_descriptor(GetParam().bytes), GetParam().expected); }

// In header_fields the power byte 250 becomes 500 mA and the total-length bytes 9, 0 are ignored.
// Under nine bytes gives an empty ConfigInfo, not a partial one. Descriptors before the first
// interface, like kIad, land nowhere. A length byte of 0 or 1, or one running past the end, stops
// the scan and keeps what was read. An interface shorter than 9 bytes is stepped over with the
// endpoints after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigParse,
    ::testing::Values(
        ConfigCase{"nine_bytes_only", kHeader, config({})},
        ConfigCase{"fewer_than_nine_bytes", Bytes{9, 2, 0, 0, 1, 1, 0, 0x80}, ConfigInfo{}},
        ConfigCase{"header_fields",
                   Bytes{9, 2, 9, 0, 1, 3, 4, 0xA0, 250},
                   ConfigInfo{{}, {}, 500, 3, 4, 0xA0}},
        ConfigCase{"iad_belongs_to_no_interface",
                   cat({kHeader, kIad, intf(0, 0, 1, 0x0E), ep(0x83, 3, 16, 8), intf(1, 0, 0, 0x0E)}),
                   config({iface(0, 0, 0x0E, {epi(0x83, 3, 16, 8)}), iface(1, 0, 0x0E)})},
        ConfigCase{"alternate_settings_each_with_own_endpoints",
                   cat({kHeader, intf(1, 0, 0, 1), intf(1, 1, 1, 1), ep(0x01, 0x09, 0x00C0, 1), intf(1, 2, 1, 1),
                        ep(0x01, 0x09, 0x0180, 1)}),
                   config({iface(1, 0, 1), iface(1, 1, 1, {epi(0x01, 0x09, 0x00C0, 1)}),
                           iface(1, 2, 1, {epi(0x01, 0x09, 0x0180, 1)})})},
        ConfigCase{"endpoint_of_length_six_stepped_over",
                   cat({kHeader, intf(0, 0, 2, 0xFF), Bytes{6, 5, 0x81, 2, 0, 2}, ep(0x02, 2, 512, 0)}),
                   config({iface(0, 0, 0xFF, {epi(0x02, 2, 512, 0)})})},
        ConfigCase{"fewer_endpoints_than_announced",
                   cat({kHeader, intf(0, 0, 2, 3), ep(0x81, 3, 8, 10), intf(1, 0, 1, 3), ep(0x82, 3, 8, 10)}),
                   config({iface(0, 0, 3, {epi(0x81, 3, 8, 10)}), iface(1, 0, 3, {epi(0x82, 3, 8, 10)})})},
        ConfigCase{"endpoints_beyond_the_count_left_out",
                   cat({kHeader, intf(0, 0, 1, 0xFF), ep(0x81, 2, 64, 0), ep(0x02, 2, 64, 0)}),
                   config({iface(0, 0, 0xFF, {epi(0x81, 2, 64, 0)})})},
        ConfigCase{"no_endpoints_announced_none_read",
                   cat({kHeader, intf(0, 0, 0, 0xFF), ep(0x81, 2, 64, 0)}), config({iface(0, 0, 0xFF)})},
        ConfigCase{"class_specific_and_companion_in_the_right_extra",
                   cat({kHeader, intf(0, 0, 2, 3), kHid, ep(0x81, 3, 1024, 1), kCompanion, kCsEndpoint,
                        ep(0x02, 3, 1024, 1), kCompanion}),
                   config({iface(0, 0, 3,
                                {epi(0x81, 3, 1024, 1, cat({kCompanion, kCsEndpoint})),
                                 epi(0x02, 3, 1024, 1, kCompanion)},
                                kHid)})},
        ConfigCase{"full_max_packet_kept",
                   cat({kHeader, intf(0, 0, 1, 0xFF), ep(0x81, 1, 0x1400, 1)}),
                   config({iface(0, 0, 0xFF, {epi(0x81, 1, 0x1400, 1)})})},
        ConfigCase{"longer_interface_descriptor",
                   cat({kHeader, Bytes{10, 4, 0, 0, 1, 7, 1, 2, 5, 0xEE}, kHid, ep(0x81, 2, 64, 0)}),
                   config({InterfaceInfo{{epi(0x81, 2, 64, 0)}, kHid, 0, 0, 7, 1, 2, 5}})},
        ConfigCase{"short_interface_descriptor_stepped_over",
                   cat({kHeader, Bytes{8, 4, 0, 0, 1, 7, 1, 2}, ep(0x81, 2, 64, 0), intf(1, 0, 0, 8)}),
                   config({iface(1, 0, 8)})},
        ConfigCase{"truncated_endpoint_ends_the_scan",
                   cat({kHeader, intf(0, 0, 1, 3), kHid, Bytes{7, 5, 0x81, 3, 8}}),
                   config({iface(0, 0, 3, {}, kHid)})},
        ConfigCase{"truncated_extra_ends_the_extra",
                   cat({kHeader, intf(0, 0, 1, 3), Bytes{9, 0x21, 0x11, 0x01}}), config({iface(0, 0, 3)})},
        ConfigCase{"truncated_interface_ends_the_scan",
                   cat({kHeader, intf(0, 0, 0, 3), Bytes{9, 4, 1, 0, 0}}), config({iface(0, 0, 3)})},
        ConfigCase{"zero_length_descriptor_ends_the_scan",
                   cat({kHeader, intf(0, 0, 1, 3), ep(0x81, 3, 8, 10), Bytes{0, 0x24}, intf(1, 0, 0, 3)}),
                   config({iface(0, 0, 3, {epi(0x81, 3, 8, 10)})})},
        ConfigCase{"length_one_descriptor_ends_everything",
                   cat({kHeader, intf(0, 0, 1, 3), Bytes{1, 0x24}, ep(0x81, 3, 8, 10)}), config({iface(0, 0, 3)})},
        ConfigCase{"one_trailing_byte_ignored",
                   cat({kHeader, intf(0, 0, 1, 3), ep(0x81, 3, 8, 10), Bytes{9}}),
                   config({iface(0, 0, 3, {epi(0x81, 3, 8, 10)})})}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace varnokt
