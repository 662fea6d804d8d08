#pragma once
// How every tool finds the device it works on: a fresh enumeration, and the
// first record with the wanted VID and PID.

#include <cstdint>
#include <optional>

#include "usb/device/usb_device.h"

namespace varnokt {

// Empty when no present device has the VID and PID (an empty or failed
// enumeration included).
std::optional<UsbDevice> find_device(std::uint16_t vid, std::uint16_t pid);

}  // namespace varnokt
