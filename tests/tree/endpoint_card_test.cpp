/*
 * Checks the text and colours that endpoint_card derives from one EndpointNode, and the interval
 * wording behind them. The interval cases pin where microseconds give way to whole milliseconds.
 * The parameterised card cases cover each transfer type in both directions. The last two tests
 * build a UsbDevice and pass it through build_descriptor_tree, then read the card of its only
 * endpoint, so the step from bInterval to microseconds and the card text are checked together.
 */
#include "tree/endpoint_card.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ui/palette.h"

namespace varnokt {
namespace {

struct IntervalCase {
  std::uint64_t us;
  const char* text;
};

class IntervalText : public ::testing::TestWithParam<IntervalCase> {};

// Values of 1000 µs and above are divided by 1000 and truncated, so 1999 gives 1ms. 125u << 9 is
// 64000, which gives 64ms. Values of 999 and 0 stay in microseconds.
TEST_P(IntervalText, MicrosecondsBelowOneMillisecondElseWholeMilliseconds) {
  EXPECT_EQ(interval_text(GetParam().us), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntervalText,
                         ::testing::Values(IntervalCase{125u << 9, "  Interval 64ms"}, IntervalCase{125, "  Interval 125µs"},
                                           IntervalCase{1000, "  Interval 1ms"}, IntervalCase{0, "  Interval 0µs"},
                                           IntervalCase{999, "  Interval 999µs"}, IntervalCase{1999, "  Interval 1ms"},
                                           IntervalCase{10000, "  Interval 10ms"},
                                           IntervalCase{4096000, "  Interval 4096ms"}));

// There is one row per transfer type and direction. has_interval is false only for bulk, whose
// card carries no interval line.
struct CardCase {
  const char* name;
  std::uint8_t address;
  TransferType type;
  const char* arrow;
  Rgb arrow_color;
  const char* tag;
  Rgb tag_color;
  const char* hover_start;
  bool has_interval;
};

class EndpointCardByType : public ::testing::TestWithParam<CardCase> {};

TEST_P(EndpointCardByType, DirectionTagAndExplanation) {
  const CardCase& c = GetParam();
  EndpointNode ep;
  ep.address = c.address;
  // Bit 7 of the address marks an IN endpoint, so addresses of 0x80 and above leave is_out false.
  // The expected arrow and arrow colour follow from that bit.
  ep.is_out = (c.address & 0x80) == 0;
  ep.transfer_type = c.type;
  ep.max_packet = 512;
  ep.interval_us = 125;
  const EndpointCard card = endpoint_card(ep);
  EXPECT_EQ(card.arrow, c.arrow);
  EXPECT_EQ(card.arrow_color, c.arrow_color);
  EXPECT_EQ(card.tag, c.tag);
  EXPECT_EQ(card.tag_color, c.tag_color);
  // Only the start of the hover text is fixed, so text after it can change without failing the
  // case. The full hover text is printed on failure.
  EXPECT_TRUE(card.hover.starts_with(c.hover_start)) << card.hover;
  // The address is printed after 0x as two upper-case hex digits, e.g. 0x83 becomes "EP 0x83".
  EXPECT_EQ(card.address, fmt::format("EP 0x{:02X}", c.address));
  EXPECT_EQ(card.max_packet, "MaxPkt 512 B");
  if (c.has_interval) {
    EXPECT_EQ(card.interval, "  Interval 125µs");
  } else {
    EXPECT_EQ(card.interval, std::nullopt);
  }
  // No extra bytes were set, so the card has no extra line.
  EXPECT_EQ(card.extra, std::nullopt);
}

// ORANGE marks OUT arrows and GREEN marks IN arrows. The ISO tag colour has the same values as
// ORANGE.
constexpr Rgb ORANGE{251, 140, 0};
constexpr Rgb GREEN{129, 199, 132};

INSTANTIATE_TEST_SUITE_P(
    Cases, EndpointCardByType,
    ::testing::Values(
        CardCase{"control_out", 0x00, TransferType::Control, "→", ORANGE, "CTL", {0, 151, 167},
                 "Control endpoint — setup and configuration", true},
        CardCase{"control_in", 0x80, TransferType::Control, "←", GREEN, "CTL", {0, 151, 167},
                 "Control endpoint — setup and configuration", true},
        CardCase{"iso_out", 0x01, TransferType::Isochronous, "→", ORANGE, "ISO", {251, 140, 0},
                 "Isochronous OUT endpoint: the host streams audio", true},
        CardCase{"iso_in", 0x81, TransferType::Isochronous, "←", GREEN, "ISO", {251, 140, 0},
                 "Isochronous IN endpoint: the device streams audio or video", true},
        CardCase{"bulk_out", 0x02, TransferType::Bulk, "→", ORANGE, "BULK", {100, 181, 246},
                 "Bulk OUT endpoint: the host computer sends data", false},
        CardCase{"bulk_in", 0x82, TransferType::Bulk, "←", GREEN, "BULK", {100, 181, 246},
                 "Bulk IN endpoint: the device sends data", false},
        CardCase{"interrupt_out", 0x03, TransferType::Interrupt, "→", ORANGE, "INT", {253, 216, 53},
                 "Interrupt OUT endpoint: the host sends small commands", true},
        CardCase{"interrupt_in", 0x83, TransferType::Interrupt, "←", GREEN, "INT", {253, 216, 53},
                 "Interrupt IN endpoint: the device sends small, time-sensitive data", true}),
    [](const auto& p) { return std::string(p.param.name); });

// Unlike the other transfer types, control endpoints get one text whatever the direction flag
// says.
TEST(EndpointCard, ControlTextIsTheWholeTextBothWays) {
  EXPECT_EQ(endpoint_explanation(TransferType::Control, true), "Control endpoint — setup and configuration");
  EXPECT_EQ(endpoint_explanation(TransferType::Control, false), "Control endpoint — setup and configuration");
}

TEST(EndpointCard, ExtraBytesInLowerCaseHex) {
  EndpointNode ep;
  ep.address = 0x01;
  ep.is_out = true;
  ep.transfer_type = TransferType::Isochronous;
  ep.extra = {0x07, 0x25, 0x01, 0xAB};
  // Each byte is written as two lower-case hex digits with no separator, so 0xAB becomes ab.
  EXPECT_EQ(endpoint_card(ep).extra, "  extra: 072501ab");
}

// The card of a device's one endpoint, through the tree as the Tree tab
// builds it.
EndpointCard card_through_tree(UsbSpeed speed, std::uint8_t interface_class, const EndpointInfo& ep) {
  UsbDevice d;
  d.speed = speed;
  InterfaceInfo iface;
  iface.class_code = interface_class;
  iface.endpoints = {ep};
  ConfigInfo c;
  c.interfaces = {iface};
  d.configs = {c};
  // at() throws std::out_of_range if the built tree lacks the configuration, interface or
  // endpoint. Such a loss therefore fails the test instead of reading past a vector.
  return endpoint_card(build_descriptor_tree(d).configs.at(0).interfaces.at(0).endpoints.at(0));
}

TEST(EndpointCard, FullSpeedIsochronousEndpointFromTheTreeShowsItsPeriod) {
  EndpointInfo ep;
  ep.address = 0x82;
  ep.attributes = 0x05;  // isochronous, asynchronous
  ep.max_packet = 192;
  ep.interval = 4;  // 2^3 frames
  // At full speed the tree turns bInterval 4 into 8 frames of 1 ms, which interval_text shows as "
  // Interval 8ms".
  const EndpointCard card = card_through_tree(UsbSpeed::Full, 0x01, ep);
  EXPECT_EQ(card.interval, "  Interval 8ms");
  EXPECT_EQ(card.tag, "ISO");
}

TEST(EndpointCard, HighSpeedInterruptEndpointFromTheTreeShows64Ms) {
  EndpointInfo ep;
  ep.address = 0x81;
  ep.attributes = 0x03;
  ep.max_packet = 8;
  ep.interval = 10;  // 125 × 2^9 µs
  // At high speed the unit is the 125 µs microframe, so 125 × 512 = 64000 µs, which is shown as
  // 64ms.
  const EndpointCard card = card_through_tree(UsbSpeed::High, 0x03, ep);
  EXPECT_EQ(card.interval, "  Interval 64ms");
  EXPECT_EQ(card.address, "EP 0x81");
  EXPECT_EQ(card.arrow, "←");
}

}  // namespace
}  // namespace varnokt
