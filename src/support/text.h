#pragma once
// Text helpers shared by every subsystem: lossy decoding of UTF-16 and UTF-8
// (one U+FFFD per bad unit or maximal invalid subsequence), Unicode trimming,
// Unicode lower-casing, and ASCII case mapping that leaves other bytes alone.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnokt {

// UTF-16 units to UTF-8; an unpaired surrogate becomes U+FFFD.
// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t c);

std::string utf16_to_utf8(std::u16string_view units);
// Units stored little-endian in a byte buffer; a trailing odd byte is dropped.
std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes);
// Reads UTF-16LE units from `bytes` up to the first zero unit or the end of
// the buffer, whichever comes first, at most `max_units`.
std::u16string read_zero_ended_utf16le(std::span<const std::uint8_t> bytes, std::size_t max_units);

// Bytes to valid UTF-8: each maximal invalid subsequence becomes one U+FFFD.
std::string utf8_lossy(std::span<const std::uint8_t> bytes);
std::string utf8_lossy(std::string_view bytes);
// True when the bytes are UTF-8 throughout (no overlong forms, surrogates or
// code points above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// UTF-8 to UTF-16; invalid input is decoded lossily first.
std::u16string utf8_to_utf16(std::string_view text);

// True when the code point is Unicode white space.
bool is_unicode_space(char32_t c);
// Removes Unicode white space at both ends of valid UTF-8 text.
std::string trim(std::string_view text);
// Removes Unicode white space at the end only.
std::string trim_end(std::string_view text);

std::string ascii_upper(std::string_view text);
// Unicode lower-case mapping of the whole text: each code point's full
// mapping (U+0130 becomes "i" and U+0307), capital sigma as "ς" at the end of
// a word; invalid UTF-8 bytes stay as they are.
std::string unicode_lower(std::string_view text);
std::string ascii_lower(std::string_view text);

// Number of code points; each maximal invalid subsequence counts as one.
std::size_t code_point_count(std::string_view text);
// Pads with blanks on the right to `width` code points (not bytes, so "—"
// counts one); longer text is returned whole, never cut.
std::string pad_right(std::string_view text, std::size_t width);

// The lines of a program's output: split at each line feed, a carriage
// return before it dropped; a final line feed makes no extra line.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace varnokt
