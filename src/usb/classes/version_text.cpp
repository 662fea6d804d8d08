/*
 * Formats BCD release numbers as text with fmt, in the two styles declared alongside.
 */
#include "usb/classes/version_text.h"

#include <fmt/format.h>

namespace varnokt {

std::string usb_version_text(std::uint16_t bcd_usb) {
  return fmt::format("{}.{}", bcd_usb >> 8, (bcd_usb >> 4) & 0xF);
}

std::string bcd_version_text(std::uint8_t major, std::uint8_t minor) { return fmt::format("{:x}.{:02x}", major, minor); }

}  // namespace varnokt
