/*
 * Checks the per-endpoint bandwidth arithmetic, the bus capacities, the rate text, the printed
 * line layout and the per-device report, all on hand-built records with no machine behind them.
 * Each parameterised Case gives an endpoint and a speed with the interval, rate, share and note
 * they must yield. The last tests build whole devices and check which settings reach the report
 * and how they sum into the total.
 */
#include "tools/bandwidth.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/usb_records.h"

namespace varnokt {
namespace {

// Transfer types, passed straight in as the endpoint's attributes byte.
constexpr std::uint8_t kControl = 0, kIso = 1, kBulk = 2, kInt = 3;

// Builds an endpoint record from the four descriptor fields the calculation reads.
EndpointInfo ep(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet, std::uint8_t interval) {
  EndpointInfo e;
  e.address = address;
  e.attributes = attributes;
  e.max_packet = max_packet;
  e.interval = interval;
  return e;
}

// One endpoint at one speed, with its expected interval in µs, its rate in bit/s and as text, its
// share and its note.
struct Case {
  const char* name;
  UsbSpeed speed;
  EndpointInfo endpoint;
  std::uint64_t interval_us;
  double bps;
  const char* rate;
  const char* pct;  // bus_pct as the line prints it
  const char* note;
};

// Unknown speed and values outside the enum fall back to full speed's 1000 µs frame and 12 Mbit/s,
// and an unknown-speed interrupt interval counts milliseconds. A control endpoint at high speed
// still uses 1000 µs, giving 0.107% of 480 Mbit/s.
class Bandwidth : public ::testing::TestWithParam<Case> {};

// The row's max_packet is the raw field even where the rate uses a decoded size. The share is
// compared as the line prints it, to three decimals.
TEST_P(Bandwidth, IntervalRateShareAndNote) {
  const Case& c = GetParam();
  const EndpointBandwidth row = endpoint_bandwidth(c.endpoint, c.speed);
  EXPECT_EQ(row.endpoint, c.endpoint.address);
  EXPECT_EQ(row.max_packet, c.endpoint.max_packet);  // the raw field, whatever the rate used
  EXPECT_EQ(row.interval_us, c.interval_us);
  EXPECT_DOUBLE_EQ(row.bandwidth_bps, c.bps);
  EXPECT_EQ(rate_text(row.bandwidth_bps), c.rate);
  EXPECT_EQ(fmt::format("{:.3f}", row.bus_pct), c.pct);
  EXPECT_EQ(row.note, c.note);
}

constexpr const char* kBulkNote = "Best-effort, no guarantee";
constexpr const char* kIsoNote = "Guaranteed bandwidth reserved";

// FullBulk is 64 × 8 bits per 1000 µs, which is 512 Kbit/s and 4.267% of 12 Mbit/s.
// HighInterrupt20 caps the exponent at 15: 2^15 × 125 = 4,096,000 µs, so 512 bits give 125 bit/s.
// FullInterrupt0 has interval 0 and rate 0. HighIsoThreeTransactions reads 0x1400 as size 1024
// with bits 11-12 equal to 2, so 3 × 1024 × 8 bits per 125 µs is 196.608 Mbit/s. Of 0xE400 only
// one 1024-byte transaction counts. Bulk, full-speed and super-speed rows use the whole 5120.
// TieToEvenDown sends 8 bits per 0.128 s, which is 62.5 and prints as 62.
INSTANTIATE_TEST_SUITE_P(
    SpeedTypePacketInterval, Bandwidth,
    ::testing::Values(
        Case{"FullBulk", UsbSpeed::Full, ep(0x81, kBulk, 64, 0), 1000, 512'000, "512.00 Kbit/s", "4.267", kBulkNote},
        Case{"HighBulk", UsbSpeed::High, ep(0x02, kBulk, 512, 0), 125, 32'768'000, "32.77 Mbit/s", "6.827", kBulkNote},
        Case{"HighInterrupt4", UsbSpeed::High, ep(0x81, kInt, 64, 4), 1000, 512'000, "512.00 Kbit/s", "0.107",
             "Polled every 1000µs"},
        Case{"HighInterrupt0", UsbSpeed::High, ep(0x81, kInt, 64, 0), 125, 4'096'000, "4.10 Mbit/s", "0.853",
             "Polled every 125µs"},
        Case{"HighInterrupt1", UsbSpeed::High, ep(0x81, kInt, 64, 1), 125, 4'096'000, "4.10 Mbit/s", "0.853",
             "Polled every 125µs"},
        Case{"HighInterrupt20", UsbSpeed::High, ep(0x81, kInt, 64, 20), 4'096'000, 125, "125 bit/s", "0.000",
             "Polled every 4096000µs"},
        Case{"FullInterrupt0", UsbSpeed::Full, ep(0x81, kInt, 8, 0), 0, 0, "0 bit/s", "0.000", "Polled every 0µs"},
        Case{"FullInterrupt10", UsbSpeed::Full, ep(0x83, kInt, 8, 10), 10'000, 6'400, "6.40 Kbit/s", "0.053",
             "Polled every 10000µs"},
        Case{"LowInterrupt", UsbSpeed::Low, ep(0x81, kInt, 8, 10), 10'000, 6'400, "6.40 Kbit/s", "0.427",
             "Polled every 10000µs"},
        Case{"UnknownBulk", UsbSpeed::Unknown, ep(0x81, kBulk, 64, 0), 1000, 512'000, "512.00 Kbit/s", "4.267",
             kBulkNote},
        Case{"UnknownInterruptUsesMilliseconds", UsbSpeed::Unknown, ep(0x81, kInt, 64, 4), 4000, 128'000,
             "128.00 Kbit/s", "1.067", "Polled every 4000µs"},
        Case{"SpeedOutsideTheEnum", static_cast<UsbSpeed>(9), ep(0x81, kBulk, 64, 0), 1000, 512'000,
             "512.00 Kbit/s", "4.267", kBulkNote},
        Case{"Control", UsbSpeed::High, ep(0x80, kControl, 64, 0), 1000, 512'000, "512.00 Kbit/s", "0.107",
             "Shared control pipe"},
        Case{"SuperPlusBulk", UsbSpeed::SuperPlus, ep(0x81, kBulk, 1024, 0), 125, 65'536'000, "65.54 Mbit/s", "0.655",
             kBulkNote},
        Case{"SuperIsoGbit", UsbSpeed::Super, ep(0x81, kIso, 0xFFFF, 1), 125, 4'194'240'000, "4.19 Gbit/s", "83.885",
             kIsoNote},
        // Bits 11-12 count extra transactions per microframe at high speed.
        Case{"HighIsoThreeTransactions", UsbSpeed::High, ep(0x81, kIso, 0x1400, 1), 125, 196'608'000,
             "196.61 Mbit/s", "40.960", kIsoNote},
        Case{"HighInterruptTwoTransactions", UsbSpeed::High, ep(0x81, kInt, 0x0B20, 1), 125, 102'400'000,
             "102.40 Mbit/s", "21.333", "Polled every 125µs"},
        Case{"HighIsoReservedBitsIgnored", UsbSpeed::High, ep(0x81, kIso, 0xE400, 1), 125, 65'536'000,
             "65.54 Mbit/s", "13.653", kIsoNote},
        Case{"HighBulkTakesTheWholeField", UsbSpeed::High, ep(0x81, kBulk, 0x1400, 0), 125, 327'680'000,
             "327.68 Mbit/s", "68.267", kBulkNote},
        Case{"FullIsoTakesTheWholeField", UsbSpeed::Full, ep(0x81, kIso, 0x1400, 1), 1000, 40'960'000,
             "40.96 Mbit/s", "341.333", kIsoNote},
        // A full-speed isochronous period is 2^(bInterval−1) frames: 4 gives 8 ms.
        Case{"FullIso4", UsbSpeed::Full, ep(0x81, kIso, 192, 4), 8000, 192'000, "192.00 Kbit/s", "1.600", kIsoNote},
        Case{"FullInterrupt4StaysBIntervalFrames", UsbSpeed::Full, ep(0x81, kInt, 192, 4), 4000, 384'000,
             "384.00 Kbit/s", "3.200", "Polled every 4000µs"},
        Case{"SuperIsoTakesTheWholeField", UsbSpeed::Super, ep(0x81, kIso, 0x1400, 1), 125, 327'680'000,
             "327.68 Mbit/s", "6.554", kIsoNote},
        // A tie rounds as fmt rounds the exact binary value: to even.
        Case{"TieToEvenDown", UsbSpeed::Full, ep(0x81, kInt, 1, 128), 128'000, 62.5, "62 bit/s", "0.001",
             "Polled every 128000µs"},
        Case{"TieToEvenUp", UsbSpeed::Full, ep(0x81, kInt, 3, 128), 128'000, 187.5, "188 bit/s", "0.002",
             "Polled every 128000µs"}),
    [](const auto& p) { return std::string(p.param.name); });

// Capacities run from Low at 1.5 Mbit/s up to SuperPlus at 10 Gbit/s. Unknown and an out-of-enum
// value such as 7 both fall back to full speed's 12 Mbit/s.
TEST(BusCapacity, BySpeedUnknownIsFull) {
  EXPECT_EQ(bus_capacity_bps(UsbSpeed::Low), 1'500'000u);
  EXPECT_EQ(bus_capacity_bps(UsbSpeed::Full), 12'000'000u);
  EXPECT_EQ(bus_capacity_bps(UsbSpeed::High), 480'000'000u);
  EXPECT_EQ(bus_capacity_bps(UsbSpeed::Super), 5'000'000'000u);
  EXPECT_EQ(bus_capacity_bps(UsbSpeed::SuperPlus), 10'000'000'000u);
  EXPECT_EQ(bus_capacity_bps(UsbSpeed::Unknown), 12'000'000u);
  EXPECT_EQ(bus_capacity_bps(static_cast<UsbSpeed>(7)), 12'000'000u);
}

// The unit is chosen from the unrounded value, so 999.6 stays in bit/s and prints 1000, and
// 999,999 prints 1000.00 Kbit/s. Below 1000 no decimals are shown.
TEST(RateText, UnitByMagnitude) {
  EXPECT_EQ(rate_text(999.4), "999 bit/s");
  EXPECT_EQ(rate_text(999.6), "1000 bit/s");  // still below 1000 before rounding
  EXPECT_EQ(rate_text(1000), "1.00 Kbit/s");
  EXPECT_EQ(rate_text(999'999), "1000.00 Kbit/s");
  EXPECT_EQ(rate_text(1'000'000), "1.00 Mbit/s");
  EXPECT_EQ(rate_text(1'000'000'000), "1.00 Gbit/s");
  EXPECT_EQ(rate_text(0), "0 bit/s");
}

// The type label is padded to ten characters and the rate right-aligned to ten, so "62 bit/s" gets
// two leading spaces. "Isochronous" and "512.00 Kbit/s" run past those widths uncut. MaxPkt prints
// the raw field, 5120 for 0x1400, although the rate uses 3 × 1024.
TEST(BandwidthLine, ColumnsPadButNeverCut) {
  EXPECT_EQ(bandwidth_line(endpoint_bandwidth(ep(0x81, kBulk, 64, 0), UsbSpeed::Full)),
            "EP 0x81  [IN Bulk      ]  MaxPkt   64B  512.00 Kbit/s  4.267%  Best-effort, no guarantee");
  EXPECT_EQ(bandwidth_line(endpoint_bandwidth(ep(0x02, kIso, 0x1400, 1), UsbSpeed::High)),
            "EP 0x02  [OUT Isochronous]  MaxPkt 5120B  196.61 Mbit/s  40.960%  Guaranteed bandwidth reserved");
  EXPECT_EQ(bandwidth_line(endpoint_bandwidth(ep(0x81, kInt, 1, 128), UsbSpeed::Full)),
            "EP 0x81  [IN Interrupt ]  MaxPkt    1B    62 bit/s  0.001%  Polled every 128000µs");
  EXPECT_EQ(bandwidth_line(endpoint_bandwidth(ep(0x81, kIso, 192, 4), UsbSpeed::Full)),
            "EP 0x81  [IN Isochronous]  MaxPkt  192B  192.00 Kbit/s  1.600%  Guaranteed bandwidth reserved");
}

// Wraps each list of interfaces in its own configuration, in order, on a record with fixed IDs.
UsbDevice device_of(UsbSpeed speed, std::vector<std::vector<InterfaceInfo>> configs) {
  UsbDevice d = test::usb_record(0x1234, 0x5678);
  d.speed = speed;
  for (auto& interfaces : configs) {
    ConfigInfo c;
    c.interfaces = std::move(interfaces);
    d.configs.push_back(std::move(c));
  }
  return d;
}

InterfaceInfo iface(std::uint8_t number, std::uint8_t alternate, std::vector<EndpointInfo> eps) {
  InterfaceInfo i;
  i.number = number;
  i.alternate = alternate;
  i.endpoints = std::move(eps);
  return i;
}

// Only alternate setting 0 of each interface counts, across every configuration, so the
// isochronous endpoint of interface 1 setting 1 is left out. The total, 4.320%, is 0.053% plus
// 4.267%.
TEST(BandwidthReport, DefaultSettingsOfEveryConfigurationAndTheTotal) {
  const UsbDevice d = device_of(UsbSpeed::Full, {{iface(0, 0, {ep(0x81, kInt, 8, 10)}), iface(1, 0, {}),
                                                  iface(1, 1, {ep(0x82, kIso, 1023, 1)})},
                                                 {iface(0, 0, {ep(0x83, kBulk, 64, 0)})}});
  const std::vector<std::string> expected{
      "EP 0x81  [IN Interrupt ]  MaxPkt    8B  6.40 Kbit/s  0.053%  Polled every 10000µs",
      "EP 0x83  [IN Bulk      ]  MaxPkt   64B  512.00 Kbit/s  4.267%  Best-effort, no guarantee",
      "\nTotal theoretical bus utilization: 4.320%",
  };
  EXPECT_EQ(bandwidth_report(d), expected);
}

TEST(BandwidthReport, NoEndpointsStillGivesTheTotal) {
  const std::vector<std::string> none{"No endpoints found", "\nTotal theoretical bus utilization: 0.000%"};
  EXPECT_EQ(bandwidth_report(device_of(UsbSpeed::High, {})), none);
  // Setting 1 is left out even when setting 0 has no endpoints.
  EXPECT_EQ(bandwidth_report(device_of(UsbSpeed::High, {{iface(0, 0, {}), iface(0, 1, {ep(0x81, kIso, 64, 1)})}})),
            none);
}

}  // namespace
}  // namespace varnokt
