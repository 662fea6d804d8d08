#pragma once
// The console's reading of what was typed: tokens, numbers and hex payloads.
// Written by hand: the number rules (one optional '+', no sign, no prefix,
// a fixed width) are neither strtoul's nor from_chars'.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// The tokens between runs of Unicode white space.
std::vector<std::string> split_at_white_space(std::string_view text);

// A number: one optional leading '+', then one or more digits of the base
// (hexadecimal in either case); leading zeros are fine. Anything else, or a
// value above `max`, is no number.
std::optional<std::uint64_t> parse_console_number(std::string_view token, unsigned base, std::uint64_t max);

// Two hexadecimal digits per byte, either case, no separators or prefix.
// "Odd number of digits" comes before any character is looked at; else
// "Invalid character '{}' at position {}" names the first bad character and
// its byte offset.
Result<Bytes> decode_hex(std::string_view text);

}  // namespace varnokt
