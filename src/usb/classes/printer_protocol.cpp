/*
 * Maps the printer protocol byte to a display name; every unlisted code, 0x00 included, reads as
 * "Unknown".
 */
#include "usb/classes/printer_protocol.h"

namespace varnokt {

std::string_view printer_protocol_name(std::uint8_t protocol) {
  switch (protocol) {
    case 0x01: return "Unidirectional";
    case 0x02: return "Bidirectional";
    case 0x03: return "IEEE 1284.4 (MLC)";
    case 0xFF: return "Vendor-specific";
    default: return "Unknown";
  }
}

}  // namespace varnokt
