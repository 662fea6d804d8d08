#pragma once
// Byte dumps as the program prints them: lower-case hex, no separators.

#include <cstdint>
#include <span>
#include <string>

namespace varnokt {

std::string hex_lower(std::span<const std::uint8_t> bytes);

}  // namespace varnokt
