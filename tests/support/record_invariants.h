#pragma once
// Checks that every record an enumeration returned keeps the promises made
// about device records (see usb_device.h), as GoogleTest failures.

#include <vector>

#include "usb/device/usb_device.h"

namespace varnokt {

void expect_record_invariants(const std::vector<UsbDevice>& devices);

}  // namespace varnokt
