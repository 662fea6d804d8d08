#include "usb/classes/endpoint_interval.h"

#include <gtest/gtest.h>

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
        IntervalCase{Full, Iso, 1, 1000}, IntervalCase{Unknown, Int, 10, 10000}, IntervalCase{Unknown, Iso, 0, 0},
        // High speed and above: 125 × 2^(b−1), b counted from 1, exponent capped at 15.
        IntervalCase{High, Int, 0, 125}, IntervalCase{High, Int, 1, 125}, IntervalCase{High, Int, 4, 1000},
        IntervalCase{High, Int, 10, 125u << 9}, IntervalCase{High, Iso, 16, 4096000}, IntervalCase{High, Int, 17, 4096000},
        IntervalCase{Super, Iso, 255, 4096000}, IntervalCase{SuperPlus, Int, 2, 250}, IntervalCase{High, Int, 20, 125u << 15},
        // A speed value outside the enum counts as unknown: the 1000 unit.
        IntervalCase{static_cast<UsbSpeed>(7), Int, 3, 3000}, IntervalCase{static_cast<UsbSpeed>(7), Bulk, 3, 1000}));

}  // namespace
}  // namespace varnokt
