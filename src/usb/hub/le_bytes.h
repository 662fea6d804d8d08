/*
 * Reads and writes little-endian 16- and 32-bit values at offset `at`; a 32-bit value is two
 * 16-bit halves, low half first, so bytes 34 12 read as 0x1234.
 */
#pragma once
// Little-endian fields of the hub driver's packed records.

#include <cstddef>
#include <cstdint>
#include <span>

namespace varnokt {

// Indexing is unchecked: the caller keeps `at + 1`, or `at + 3` for 32 bits, inside the span.
inline std::uint16_t get_le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t get_le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(get_le16(b, at)) | (static_cast<std::uint32_t>(get_le16(b, at + 2)) << 16);
}

inline void put_le16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put_le32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  put_le16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  put_le16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace varnokt
