#include "usb/classes/endpoint_interval.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace varnokt {
namespace {

struct IntervalCase {
  UsbSpeed speed;
  TransferType type;
  std::uint8_t b_interval;
  std::uint64_t us;
};

class EndpointInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(EndpointInterval, BySpeedTypeAndBInterval) {
  const IntervalCase& c = GetParam();
  EXPECT_EQ(endpoint_interval_us(c.speed, c.type, c.b_interval), c.us);
}

constexpr auto Low = UsbSpeed::Low;
constexpr auto Full = UsbSpeed::Full;
constexpr auto High = UsbSpeed::High;
constexpr auto Super = UsbSpeed::Super;
constexpr auto SuperPlus = UsbSpeed::SuperPlus;
constexpr auto Unknown = UsbSpeed::Unknown;
constexpr auto Ctl = TransferType::Control;
constexpr auto Iso = TransferType::Isochronous;
constexpr auto Bulk = TransferType::Bulk;
constexpr auto Int = TransferType::Interrupt;

INSTANTIATE_TEST_SUITE_P(
    Cases, EndpointInterval,
    ::testing::Values(
        // Control: always 1000, bInterval ignored.
        IntervalCase{Low, Ctl, 0, 1000}, IntervalCase{High, Ctl, 255, 1000}, IntervalCase{SuperPlus, Ctl, 4, 1000},
        IntervalCase{Unknown, Ctl, 10, 1000},
        // Bulk: the unit, bInterval ignored.
        IntervalCase{Full, Bulk, 0, 1000}, IntervalCase{Full, Bulk, 255, 1000}, IntervalCase{High, Bulk, 0, 125},
        IntervalCase{Super, Bulk, 16, 125}, IntervalCase{SuperPlus, Bulk, 1, 125}, IntervalCase{Unknown, Bulk, 1, 1000},
        // Interrupt and isochronous below high speed: milliseconds.
        IntervalCase{Full, Int, 10, 10000}, IntervalCase{Low, Int, 0, 0}, IntervalCase{Low, Int, 255, 255000},
        IntervalCase{Full, Iso, 1, 1000}, IntervalCase{Unknown, Int, 10, 10000},
        // An isochronous bInterval of 0 is out of range and counts as 1, as at high speed.
        IntervalCase{Unknown, Iso, 0, 1000},
        // High speed and above: 125 × 2^(b−1), b counted from 1, exponent capped at 15.
        IntervalCase{High, Int, 0, 125}, IntervalCase{High, Int, 1, 125}, IntervalCase{High, Int, 4, 1000},
        IntervalCase{High, Int, 10, 125u << 9}, IntervalCase{High, Iso, 16, 4096000}, IntervalCase{High, Int, 17, 4096000},
        IntervalCase{Super, Iso, 255, 4096000}, IntervalCase{SuperPlus, Int, 2, 250}, IntervalCase{High, Int, 20, 125u << 15},
        // A speed value outside the enum counts as unknown: the 1000 unit.
        IntervalCase{static_cast<UsbSpeed>(7), Int, 3, 3000}, IntervalCase{static_cast<UsbSpeed>(7), Bulk, 3, 1000}));

// Below high speed an isochronous endpoint's period is 2^(bInterval−1) frames
// (bInterval 1 to 16), an interrupt endpoint's bInterval frames; at high
// speed and above both count microframes. Each speed against the edge values
// of bInterval.
std::vector<IntervalCase> periodic_edge_cases() {
  constexpr std::uint8_t b_intervals[] = {0, 1, 4, 16, 17, 255};
  constexpr std::uint64_t iso_us[] = {1000, 1000, 8000, 32768000, 32768000, 32768000};
  constexpr std::uint64_t int_us[] = {0, 1000, 4000, 16000, 17000, 255000};
  std::vector<IntervalCase> cases;
  for (UsbSpeed speed : {Low, Full, Unknown, static_cast<UsbSpeed>(7)})
    for (std::size_t i = 0; i < std::size(b_intervals); ++i) {
      cases.push_back({speed, Iso, b_intervals[i], iso_us[i]});
      cases.push_back({speed, Int, b_intervals[i], int_us[i]});
    }
  constexpr std::uint64_t fast_us[] = {125, 125, 1000, 4096000, 4096000, 4096000};
  for (UsbSpeed speed : {High, Super, SuperPlus})
    for (std::size_t i = 0; i < std::size(b_intervals); ++i) {
      cases.push_back({speed, Iso, b_intervals[i], fast_us[i]});
      cases.push_back({speed, Int, b_intervals[i], fast_us[i]});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PeriodicEdges, EndpointInterval, ::testing::ValuesIn(periodic_edge_cases()));

}  // namespace
}  // namespace varnokt
