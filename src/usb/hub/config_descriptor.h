#pragma once
// Parsing a configuration descriptor with everything that follows it.

#include <cstdint>
#include <span>

#include "usb/device/usb_device.h"

namespace varnokt {

// Interfaces (every alternate setting), their endpoints and the raw
// descriptors around them, in the order they stand. Every bLength is checked
// against the bytes given: a descriptor that reaches beyond them, or claims
// fewer than 2 bytes, ends the scan with what was parsed before it. Fewer
// than 9 bytes give an empty configuration.
ConfigInfo parse_config_descriptor(std::span<const std::uint8_t> d);

}  // namespace varnokt
