#pragma once
// The Plug and Play device list as the enumeration script prints it, turned
// into preliminary device records.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "usb/device/usb_device.h"

namespace varnokt {

// One record per listed device with a usable VID_ and PID_, in list order;
// composite functions ("&MI_") and lamp arrays are left out, and only the
// first entry of each VID:PID pair is kept. Anything that is not a JSON
// object or array of objects gives nothing. An escaped lone surrogate in a
// text becomes U+FFFD; any depth of nesting is safe.
std::vector<UsbDevice> parse_pnp_list(std::span<const std::uint8_t> script_output);

// Four hexadecimal digits (either case); a single leading "+" is accepted
// and leaves three. Nothing for anything else.
std::optional<std::uint16_t> parse_hex4(std::string_view four);

}  // namespace varnokt
