#include "support/json_escapes.h"

#include <optional>

#include "support/hex.h"

namespace varnokt {
namespace {

constexpr std::size_t kEscapeSize = 6;  // \uXXXX

// The unit of a \uXXXX escape at `at`; nothing when there is none.
std::optional<char16_t> escaped_unit(std::string_view json, std::size_t at) {
  if (at + kEscapeSize > json.size() || json[at] != '\\' || json[at + 1] != 'u') return std::nullopt;
  char16_t unit = 0;
  for (char c : json.substr(at + 2, 4)) {
    const auto digit = hex_digit(c);
    if (!digit) return std::nullopt;
    unit = static_cast<char16_t>(unit * 16 + *digit);
  }
  return unit;
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string replace_unpaired_surrogate_escapes(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  while (i < json.size()) {
    if (json[i] != '\\') {
      out += json[i++];
      continue;
    }
    const auto unit = escaped_unit(json, i);
    if (!unit) {
      // Another escape (an escaped backslash included) passes whole, so a
      // "\\u" that is text is never read as an escape.
      const std::size_t n = json.size() - i < 2 ? json.size() - i : 2;
      out += json.substr(i, n);
      i += n;
      continue;
    }
    if (is_high_surrogate(*unit)) {
      const auto next = escaped_unit(json, i + kEscapeSize);
      if (next && is_low_surrogate(*next)) {
        out += json.substr(i, 2 * kEscapeSize);
        i += 2 * kEscapeSize;
        continue;
      }
    }
    if (is_high_surrogate(*unit) || is_low_surrogate(*unit))
      out += "\\uFFFD";
    else
      out += json.substr(i, kEscapeSize);
    i += kEscapeSize;
  }
  return out;
}

}  // namespace varnokt
