/*
 * Formats doubles and strings exactly as the session and capture JSON files need them.
 * json_float_text takes the shortest round-trip digits from std::to_chars in scientific form and
 * rearranges them into plain or exponent notation. append_json_string first replaces invalid
 * UTF-8, then escapes byte by byte.
 */
#include "support/json_text.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "support/text.h"

namespace varnokt {

std::string json_float_text(double value) {
  // The shortest round-trip digits, read back out of scientific notation.
  std::array<char, 64> buffer{};
  // 64 bytes holds any double in scientific form, so the buffer end is never reached.
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::scientific).ptr;
  const std::string_view sci(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const bool negative = sci.front() == '-';
  // Splits the text into bare mantissa digits and the exponent. For example, "-1.25e+03" gives
  // digits "125" and exponent 3; atoi reads "+03" as 3.
  const std::size_t e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0)))
    if (c != '.') digits.push_back(c);
  const int exponent = std::atoi(std::string(sci.substr(e_at + 1)).c_str());

  std::string out = negative ? "-" : "";
  // Plain form. With exponent 3 and digits "125": whole is 4, the digits are padded to "1250", and
  // the result is "1250.0" because no digits remain after the point.
  if (exponent >= -5 && exponent <= 15) {
    if (exponent >= 0) {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      out += digits.substr(0, whole);
      out += '.';
      out += digits.size() > whole ? digits.substr(whole) : "0";
    } else {
      // With 2.5e-03, -exponent-1 is 2 zeros after "0.", giving "0.0025".
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
    return out;
  }
  // Scientific form: the first digit, a point only when more digits follow, then a signed exponent
  // with leading zeros removed. For example, "2.5e-07" becomes "2.5e-7" and "1e+16" stays "1e+16".
  out += digits.front();
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += exponent < 0 ? "e-" : "e+";
  out += std::to_string(exponent < 0 ? -exponent : exponent);
  return out;
}

void append_json_string(std::string& out, std::string_view raw) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string repaired;
  std::string_view valid = raw;
  // Invalid input is repaired before escaping, so the string written is always valid UTF-8. Bytes
  // of 0x80 and above then pass through unchanged.
  if (!is_valid_utf8(raw)) {
    repaired = utf8_lossy(raw);
    valid = repaired;
  }
  out.push_back('"');
  for (const char ch : valid) {
    const auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      default:
        if (b < 0x20) {
          out += "\\u00";
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

}  // namespace varnokt
