#pragma once
// Decoding of the class-specific and other descriptors that follow an
// interface descriptor, into label and value lines for the Tree tab.

#include <cstdint>
#include <span>
#include <vector>

#include "tree/descriptor_tree.h"

namespace varnokt {

// Walks `extra` as a chain of whole descriptors. A descriptor with bLength
// below 2 or running past the end stops the walk, keeping what was decoded.
// Type 0x21 is decoded by the interface class (HID from 6 bytes, smart card
// from 54, DFU from 9; shorter ones add nothing); 0x24, 0x25 and other types
// show as hex. A printer interface with nothing decoded gets its protocol.
std::vector<DecodedField> decode_interface_descriptors(std::span<const std::uint8_t> extra, std::uint8_t class_code,
                                                       std::uint8_t sub_code, std::uint8_t proto_code);

}  // namespace varnokt
