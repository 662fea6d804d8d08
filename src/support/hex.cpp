/*
 * Converts bytes to lower-case hex text and reads single hex digits of either case.
 */
#include "support/hex.h"

namespace varnokt {

std::string hex_lower(std::span<const std::uint8_t> bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High nibble first, so byte 0x3A becomes "3a". The output is exactly twice as long as the
    // input.
    out.push_back(DIGITS[b >> 4]);
    out.push_back(DIGITS[b & 0x0F]);
  }
  return out;
}

std::optional<std::uint8_t> hex_digit(char c) {
  // Any character outside 0-9, A-F and a-f gives nothing. For example, 'B' gives 11.
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace varnokt
