#pragma once
// The two ways the program writes a release number held in BCD.

#include <cstdint>
#include <string>

namespace varnokt {

// The USB release of a device: "{}.{}" of bcdUSB >> 8 and bits 4-7, both in
// decimal; 0x0210 is "2.1", and bits 0-3 are not shown (0x0201 is "2.0").
std::string usb_version_text(std::uint16_t bcd_usb);

// A class release (bcdHID, bcdCCID, bcdDFUVersion): the high byte in
// lower-case hex without leading zeros, ".", the low byte as two lower-case
// hex digits; 0x0111 is "1.11", 0x0100 is "1.00".
std::string bcd_version_text(std::uint8_t major, std::uint8_t minor);

}  // namespace varnokt
