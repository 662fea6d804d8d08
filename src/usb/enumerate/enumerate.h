#pragma once
// Finding the USB devices present on the machine.

#include <vector>

#include "usb/device/usb_device.h"

namespace varnokt {

// The present devices in Plug and Play order, completed from the hub walk of
// every root hub. Empty when the Plug and Play list cannot be had; failures
// of the hub walk only leave records incomplete. Never fails outwards and
// logs nothing; safe to call from several threads at once.
std::vector<UsbDevice> enumerate_devices();

}  // namespace varnokt
