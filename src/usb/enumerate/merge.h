#pragma once
// Completing the Plug and Play records from the hub walk.

#include <vector>

#include "usb/device/usb_device.h"

namespace varnokt {

// Each preliminary record takes from the first hub-walk record with the same
// VID and PID its descriptor, configurations, strings, place on the bus,
// speed and WinUSB path; a product taken from the friendly name stays.
// Records without a match stay as they are, and hub-walk records that match
// no preliminary record are dropped. The order is the preliminary order.
std::vector<UsbDevice> merge_hub_walk(std::vector<UsbDevice> preliminary, const std::vector<UsbDevice>& walked);

}  // namespace varnokt
