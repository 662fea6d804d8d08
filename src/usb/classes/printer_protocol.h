#pragma once
// Names of the printer interface protocol codes.

#include <cstdint>
#include <string_view>

namespace varnokt {

// 0x01 "Unidirectional", 0x02 "Bidirectional", 0x03 "IEEE 1284.4 (MLC)",
// 0xFF "Vendor-specific", any other code "Unknown".
std::string_view printer_protocol_name(std::uint8_t protocol);

}  // namespace varnokt
