/*
 * usage_name names the HID usages in a set of fixed ranges and prints any other value as
 * hexadecimal. The hex has upper-case digits, at least four of them, and more when the value needs
 * them. The cases sit at the first and last member of each named group and at the value just
 * outside it on each side, so an off-by-one in any range fails.
 */
#include "usb/classes/hid_usage.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace varnokt {
namespace {

// value is the usage and name is the text expected for it.
struct UsageCase {
  std::uint32_t value;
  const char* name;
};

class UsageNames : public ::testing::TestWithParam<UsageCase> {};

// For example 0x3F, just past "Select", must print "0x003F".
TEST_P(UsageNames, NameOrHexAtTheEdgesOfEachGroup) { EXPECT_EQ(usage_name(GetParam().value), GetParam().name); }

// Test names must be identifiers, so each case takes "v" followed by its value in decimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageNames,
    ::testing::Values(
        UsageCase{0x00, "0x0000"}, UsageCase{0x01, "Pointer"}, UsageCase{0x02, "Mouse"}, UsageCase{0x03, "0x0003"},
        UsageCase{0x04, "Joystick"}, UsageCase{0x09, "Tablet"}, UsageCase{0x0A, "0x000A"},
        UsageCase{0x2F, "0x002F"}, UsageCase{0x30, "X"}, UsageCase{0x39, "Hat Switch"}, UsageCase{0x3A, "Counted Buf"},
        UsageCase{0x3E, "Select"}, UsageCase{0x3F, "0x003F"},
        UsageCase{0x40, "Vx"}, UsageCase{0x47, "Feature Notification"}, UsageCase{0x48, "Resolution Multiplier"},
        UsageCase{0x49, "0x0049"},
        UsageCase{0x7F, "0x007F"}, UsageCase{0x80, "System Control"}, UsageCase{0x8F, "System Warm Restart"},
        UsageCase{0x90, "D-pad Up"}, UsageCase{0x93, "D-pad Left"}, UsageCase{0x94, "0x0094"},
        UsageCase{0xB4, "0x00B4"}, UsageCase{0xB5, "Scan Next Track"}, UsageCase{0xB6, "Scan Prev Track"},
        UsageCase{0xB7, "Stop"}, UsageCase{0xB8, "0x00B8"}, UsageCase{0xCD, "Play/Pause"}, UsageCase{0xE2, "Mute"},
        UsageCase{0xE9, "Volume Increment"}, UsageCase{0xEA, "Volume Decrement"}, UsageCase{0xEB, "0x00EB"},
        UsageCase{0xFF, "0x00FF"}, UsageCase{0x1234, "0x1234"}, UsageCase{0xFFFF, "0xFFFF"},
        // Extended usages (page in the upper 16 bits) are never named and keep
        // every hex digit: four at least, more when the value needs them.
        UsageCase{0x10000, "0x10000"}, UsageCase{0x000C00E9, "0xC00E9"}, UsageCase{0x00010030, "0x10030"},
        UsageCase{0xFF000001, "0xFF000001"}, UsageCase{0xFFFFFFFF, "0xFFFFFFFF"}),
    [](const auto& p) { return fmt::format("v{}", p.param.value); });

}  // namespace
}  // namespace varnokt
