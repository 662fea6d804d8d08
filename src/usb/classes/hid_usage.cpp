/*
 * Turns a HID usage value into a readable name by searching a fixed table, and falls back to a hex
 * rendering when the value has no row.
 */
#include "usb/classes/hid_usage.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace varnokt {
namespace {

// One table entry: a usage value and the name shown for it.
struct UsageRow {
  std::uint32_t value;
  std::string_view name;
};

// Lookup is a linear scan, so row order does not matter. No two rows share a value, which keeps
// each name unambiguous.
constexpr std::array<UsageRow, 59> USAGE_NAMES{{
    {0x01, "Pointer"},
    {0x02, "Mouse"},
    {0x04, "Joystick"},
    {0x05, "Gamepad"},
    {0x06, "Keyboard"},
    {0x07, "Keypad"},
    {0x08, "Multi-Axis"},
    {0x09, "Tablet"},
    {0x30, "X"},
    {0x31, "Y"},
    {0x32, "Z"},
    {0x33, "Rx"},
    {0x34, "Ry"},
    {0x35, "Rz"},
    {0x36, "Slider"},
    {0x37, "Dial"},
    {0x38, "Wheel"},
    {0x39, "Hat Switch"},
    {0x3A, "Counted Buf"},
    {0x3B, "Byte Count"},
    {0x3C, "Motion Wakeup"},
    {0x3D, "Start"},
    {0x3E, "Select"},
    {0x40, "Vx"},
    {0x41, "Vy"},
    {0x42, "Vz"},
    {0x43, "Vbrx"},
    {0x44, "Vbry"},
    {0x45, "Vbrz"},
    {0x46, "Vno"},
    {0x47, "Feature Notification"},
    {0x48, "Resolution Multiplier"},
    {0x80, "System Control"},
    {0x81, "System Power Down"},
    {0x82, "System Sleep"},
    {0x83, "System Wake Up"},
    {0x84, "System Context Menu"},
    {0x85, "System Main Menu"},
    {0x86, "System App Menu"},
    {0x87, "System Menu Help"},
    {0x88, "System Menu Exit"},
    {0x89, "System Menu Select"},
    {0x8A, "System Menu Right"},
    {0x8B, "System Menu Left"},
    {0x8C, "System Menu Up"},
    {0x8D, "System Menu Down"},
    {0x8E, "System Cold Restart"},
    {0x8F, "System Warm Restart"},
    {0x90, "D-pad Up"},
    {0x91, "D-pad Down"},
    {0x92, "D-pad Right"},
    {0x93, "D-pad Left"},
    // Consumer-page media keys
    {0xB5, "Scan Next Track"},
    {0xB6, "Scan Prev Track"},
    {0xB7, "Stop"},
    {0xCD, "Play/Pause"},
    {0xE2, "Mute"},
    {0xE9, "Volume Increment"},
    {0xEA, "Volume Decrement"},
}};

}  // namespace

// Returns the first row whose value equals `usage`. 0x30 gives "X", and 0xE9 gives "Volume
// Increment" whatever page is in force.
std::string usage_name(std::uint32_t usage) {
  for (const UsageRow& row : USAGE_NAMES)
    if (row.value == usage) return std::string(row.name);
  // Unmatched values are formatted in hex: 0x3F gives "0x003F", and 0x000C00E9 gives "0xC00E9"
  // because the page bits make it differ from 0xE9.
  return fmt::format("0x{:04X}", usage);
}

}  // namespace varnokt
