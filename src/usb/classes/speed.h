#pragma once
// Texts and groupings of the speed index (UsbSpeed).

#include <array>
#include <string_view>

#include "usb/device/usb_device.h"

namespace varnokt {

inline constexpr std::array<std::string_view, 6> SPEED_NAMES{
    "1.5 Mbit/s (Low)",      "12 Mbit/s (Full)",        "480 Mbit/s (High)",
    "5 Gbit/s (SuperSpeed)", "10 Gbit/s (SuperSpeed+)", "Unknown",
};

// The SPEED_NAMES entry; a value outside 0 to 5 reads as "Unknown".
inline constexpr std::string_view speed_name(UsbSpeed speed) {
  const auto i = static_cast<std::size_t>(speed);
  return i < SPEED_NAMES.size() ? SPEED_NAMES[i] : SPEED_NAMES[5];
}

// High speed and above count time in 125 µs microframes.
inline constexpr bool is_fast_speed(UsbSpeed speed) {
  return speed == UsbSpeed::High || speed == UsbSpeed::Super || speed == UsbSpeed::SuperPlus;
}

}  // namespace varnokt
