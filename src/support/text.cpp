/*
 * Implements the text helpers of text.h. Most of them are built on decode_one, which reads one
 * UTF-8 code point, reports whether it was valid, and always advances at least one byte.
 * Conversions that must yield valid text replace each bad sequence with one U+FFFD. trim,
 * unicode_lower and code_point_count instead treat an invalid sequence as a single non-space,
 * uncased unit. unicode_lower looks code points up in the generated lower_case_table by binary
 * search, and it tracks the letters around each one to choose the word-final sigma form.
 */
#include "support/text.h"

#include <algorithm>
#include <iterator>

#include "support/lower_case_table.h"

namespace varnokt {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Decodes one code point of valid-or-not UTF-8 at `i`, following the
// "maximal subpart" rule: an invalid sequence consumes the longest prefix
// that could still have started a valid one, and yields one replacement.
char32_t decode_one(std::string_view s, std::size_t& i, bool& ok) {
  // ok starts false, so every early return below reports failure.
  ok = false;
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    ok = true;
    return b0;
  }
  std::size_t need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    // 0xE0 requires a second byte of at least 0xA0, which rules out overlong forms. 0xED caps the
    // second byte at 0x9F, which rules out encoded surrogates.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    // 0xF0 requires at least 0x90, which rules out overlong four-byte forms. 0xF4 caps the second
    // byte at 0x8F, which keeps code points at or below U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF never start a sequence. One byte is consumed and one
    // replacement results.
    ++i;
    return kReplacement;
  }
  ++i;
  for (std::size_t k = 0; k < need; ++k) {
    // A sequence cut off by the end of the text: the bytes already accepted stay consumed. For
    // example, E2 82 at the end becomes one invalid subpart.
    if (i >= s.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(s[i]);
    const unsigned char l = k == 0 ? lo : 0x80;
    const unsigned char h = k == 0 ? hi : 0xBF;
    // A bad continuation byte is not consumed, so the next call starts on it. For example, E2 41
    // yields one replacement and then 'A'.
    if (b < l || b > h) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  ok = true;
  return cp;
}

}  // namespace

// Callers pass code points up to U+10FFFF; nothing is checked. For example, U+00E9 becomes C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (is_high(u) && i + 1 < units.size() && is_low(units[i + 1])) {
      // A high surrogate followed by a low one combines into one code point. For example, D83D
      // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else if (is_high(u) || is_low(u)) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The condition i + 1 < size drops a trailing odd byte.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return utf16_to_utf8(units);
}

std::u16string read_zero_ended_utf16le(std::span<const std::uint8_t> bytes, std::size_t max_units) {
  std::u16string units;
  // Stops at a zero unit, at max_units, or at the last whole unit. The zero unit itself is never
  // included.
  for (std::size_t i = 0; i + 1 < bytes.size() && units.size() < max_units; i += 2) {
    const auto u = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (u == 0) break;
    units.push_back(u);
  }
  return units;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    bool ok;
    decode_one(s, i, ok);
    // A valid sequence is copied as its original bytes. A failed one adds a single U+FFFD, because
    // decode_one has already consumed the whole maximal subpart.
    if (ok)
      out.append(s.substr(start, i - start));
    else
      append_utf8(out, kReplacement);
  }
  return out;
}

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {  // the common case, without a call
      ++i;
      continue;
    }
    bool ok;
    decode_one(s, i, ok);
    if (!ok) return false;
  }
  return true;
}

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  return utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::u16string utf8_to_utf16(std::string_view text) {
  // The text is repaired first, so every decode_one below succeeds and ok need not be checked.
  const std::string valid = utf8_lossy(text);
  std::u16string out;
  out.reserve(valid.size());
  std::size_t i = 0;
  while (i < valid.size()) {
    bool ok;
    const char32_t cp = decode_one(valid, i, ok);
    // Code points above U+FFFF become a surrogate pair. For example, U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string trim(std::string_view text) {
  // Find the first and one-past-last non-space code points.
  std::size_t begin = text.size(), end = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    bool ok;
    const char32_t cp = decode_one(text, i, ok);
    // An invalid sequence counts as non-space, so trimming never removes it.
    if (!ok || !is_unicode_space(cp)) {
      if (begin == text.size()) begin = start;
      end = i;
    }
  }
  // For empty or all-space text, begin stays at size and end stays at 0, so the result is empty.
  if (begin >= end) return {};
  return std::string(text.substr(begin, end - begin));
}

std::string trim_end(std::string_view text) {
  std::size_t end = 0, i = 0;
  while (i < text.size()) {
    bool ok;
    const char32_t cp = decode_one(text, i, ok);
    // end moves past each non-space code point, so only the white space after the last one is cut.
    if (!ok || !is_unicode_space(cp)) end = i;
  }
  return std::string(text.substr(0, end));
}

namespace {

// Finds the last range whose first code point is at most c, then checks c against that range's
// last. This works only because the ranges are sorted and disjoint.
bool in_ranges(std::span<const lower_case_table::Range> ranges, char32_t c) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char32_t v, const lower_case_table::Range& r) { return v < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

// A binary search on from. Returns null when c has no entry, which means it maps to itself.
const lower_case_table::Mapping* find_mapping(std::span<const lower_case_table::Mapping> table, char32_t c) {
  const auto it = std::lower_bound(table.begin(), table.end(), c,
                                   [](const lower_case_table::Mapping& m, char32_t v) { return m.from < v; });
  return it != table.end() && it->from == c ? &*it : nullptr;
}

// How a code point counts when deciding whether a word ends: a cased letter
// counts as cased even where it is also case-ignorable.
enum class CaseContext { Cased, Ignorable, Other };

CaseContext case_context(char32_t c) {
  if (in_ranges(lower_case_table::cased(), c)) return CaseContext::Cased;
  if (in_ranges(lower_case_table::case_ignorable(), c)) return CaseContext::Ignorable;
  return CaseContext::Other;
}

// True when a cased letter follows `at`, past any case-ignorable ones.
bool cased_letter_follows(std::string_view s, std::size_t at) {
  while (at < s.size()) {
    bool ok;
    const char32_t cp = decode_one(s, at, ok);
    if (!ok) return false;
    const CaseContext context = case_context(cp);
    // Case-ignorable code points are skipped, and the first other code point decides. Invalid
    // bytes or the end of the text count as no cased letter.
    if (context != CaseContext::Ignorable) return context == CaseContext::Cased;
  }
  return false;
}

void append_mapping(std::string& out, const lower_case_table::Mapping& m) {
  // The unused places of to hold 0 and are skipped, so a mapping yields one to three code points.
  for (char32_t c : m.to)
    if (c != 0) append_utf8(out, c);
}

}  // namespace

std::string unicode_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A cased letter came before, past any case-ignorable ones: the condition
  // for a word-final form, together with no cased letter after.
  bool after_cased = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    bool ok;
    const char32_t cp = decode_one(text, i, ok);
    // Invalid bytes are kept unchanged and end the run of cased letters, as if a word ended there.
    if (!ok) {
      out.append(text.substr(start, i - start));
      after_cased = false;
      continue;
    }
    const auto* final_form = find_mapping(lower_case_table::final_sigma_mappings(), cp);
    // The final form applies only when a cased letter came before and none follows. For example,
    // the last Σ of "ΟΔΟΣ" becomes ς, while a lone "Σ" takes the ordinary mapping.
    if (final_form && after_cased && !cased_letter_follows(text, i)) {
      append_mapping(out, *final_form);
    } else if (const auto* m = find_mapping(lower_case_table::mappings(), cp)) {
      append_mapping(out, *m);
    } else {
      append_utf8(out, cp);
    }
    // A case-ignorable code point leaves after_cased unchanged, so it does not split a word.
    const CaseContext context = case_context(cp);
    if (context != CaseContext::Ignorable) after_cased = context == CaseContext::Cased;
  }
  return out;
}

// Only the bytes a to z change. Every other byte, including each byte of a multi-byte sequence,
// stays as it is.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Each decode_one call advances at least one byte, so an invalid subpart counts once and the loop
// always ends.
std::size_t code_point_count(std::string_view text) {
  std::size_t count = 0, i = 0;
  while (i < text.size()) {
    bool ok;
    decode_one(text, i, ok);
    ++count;
  }
  return count;
}

std::string pad_right(std::string_view text, std::size_t width) {
  std::string out(text);
  const std::size_t count = code_point_count(text);
  // Counts code points, not bytes. For example, "—" is three bytes, and with width 4 it gets three
  // blanks.
  if (count < width) out.append(width - count, ' ');
  return out;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  // The loop stops at the end of the text, so a final line feed adds no empty line and empty text
  // gives no lines. For example, "a\n\nb" gives "a", "" and "b".
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A carriage return is dropped only before a line feed, so a last line without a line feed
    // keeps its trailing \r.
    if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    pos = next;
  }
  return lines;
}

}  // namespace varnokt
