/*
 * Reads typed console text: it splits a line into tokens at Unicode white space, parses bounded
 * numbers in a given base, and turns hex text into bytes. sequence_at steps through UTF-8 one
 * whole sequence at a time, so splitting and the hex error message work on characters rather than
 * bytes. digit_value maps one character to its digit under a base and is shared by the number and
 * hex parsers.
 */
#include "console/console_syntax.h"

#include "support/text.h"

namespace varnokt {
namespace {

// The UTF-8 sequence at `i`: its length, and its code point in `cp`. An
// invalid byte stands alone as U+FFFD.
std::size_t sequence_at(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The sequence length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx 2,
  // 1110xxxx 3, 11110xxx 4. A continuation byte or a byte from 0xF8 up gives 0.
  const std::size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 1) {
    cp = b0;
    return 1;
  }
  // A bad lead byte, a sequence cut off by the end of the text, or one that is_valid_utf8 rejects
  // uses up exactly one byte as U+FFFD. The scan still moves forward and never reads past the end.
  if (len == 0 || i + len > s.size() || !is_valid_utf8(s.substr(i, len))) {
    cp = 0xFFFD;
    return 1;
  }
  // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. Each
  // continuation byte then adds 6 bits; C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
  cp = b0 & (0x7Fu >> len);
  for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
  return len;
}

int digit_value(char c, unsigned base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // A digit must also be below the base, so '9' in base 8 and 'f' in base 10 both give -1.
  return v >= 0 && static_cast<unsigned>(v) < base ? v : -1;
}

}  // namespace

std::vector<std::string> split_at_white_space(std::string_view text) {
  std::vector<std::string> tokens;
  std::string current;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    const std::size_t next = i + sequence_at(text, i, c);
    // The test is made on the decoded code point, so multi-byte spaces split too. Runs of spaces
    // and leading or trailing space produce no empty tokens.
    if (is_unicode_space(c)) {
      if (!current.empty()) tokens.push_back(std::move(current));
      current.clear();
    } else {
      // The original bytes are appended, not the decoded code point, so an invalid byte stays in
      // its token unchanged.
      current.append(text.substr(i, next - i));
    }
    i = next;
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

std::optional<std::uint64_t> parse_console_number(std::string_view token, unsigned base, std::uint64_t max) {
  // Only one '+' is stripped: "++5" fails at the second '+', and "+" alone becomes empty and gives
  // no number.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : token) {
    const int d = digit_value(c, base);
    if (d < 0) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(d);
    // value * base + digit <= max, asked without wrapping for every max.
    if (digit > max || value > (max - digit) / base) return std::nullopt;
    // In base 10 with max 255, after "25" a digit 5 passes because (255-5)/10 = 25, giving 255. A
    // digit 6 fails because (255-6)/10 = 24 < 25.
    value = value * base + digit;
  }
  return value;
}

Result<Bytes> decode_hex(std::string_view text) {
  if (text.size() % 2 != 0) return fail("Odd number of digits");
  Bytes out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit_value(text[i], 16);
    const int lo = digit_value(text[i + 1], 16);
    if (hi < 0 || lo < 0) {
      // The high digit is checked first, so for "zz" at offset 0 the reported position is 0.
      // Reading text[i + 1] stays in range because the length was checked to be even.
      const std::size_t at = hi < 0 ? i : i + 1;
      char32_t c = 0;
      // The whole UTF-8 sequence at the bad offset is quoted, so a non-ASCII character appears
      // intact; the position is still a byte offset.
      const std::size_t len = sequence_at(text, at, c);
      return fail("Invalid character '{}' at position {}", utf8_lossy(text.substr(at, len)), at);
    }
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

}  // namespace varnokt
