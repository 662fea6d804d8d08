#pragma once
// Byte dumps as the program prints them: lower-case hex, no separators.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace varnokt {

std::string hex_lower(std::span<const std::uint8_t> bytes);

// The value of one hexadecimal digit of either case; nothing for any other
// character.
std::optional<std::uint8_t> hex_digit(char c);

}  // namespace varnokt
