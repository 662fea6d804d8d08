#pragma once
// Service interval of an endpoint in microseconds, from the device's speed,
// the endpoint's transfer type and its bInterval. The descriptor tree and the
// bandwidth figures both use it.

#include <cstdint>

#include "usb/classes/transfer_type.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// Control: 1000. Bulk: 125 at high speed and above, else 1000.
// Interrupt and isochronous at high speed and above: 125 × 2^(b−1) with b
// counted from 1 and the exponent capped at 15. At any other speed (unknown
// included) an isochronous endpoint is 1000 × 2^(b−1) the same way (a
// full-speed period is 2^(bInterval−1) frames), an interrupt endpoint
// bInterval × 1000, so bInterval 0 gives 0.
std::uint64_t endpoint_interval_us(UsbSpeed speed, TransferType type, std::uint8_t b_interval);

}  // namespace varnokt
