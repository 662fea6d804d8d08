// unicode_lower against the Unicode Character Database itself: the test reads
// the database files the lower-case table is generated from (the folder is
// VARNOKT_UNICODE_DIR, set by the build) with a parser of its own.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/text.h"

namespace varnokt {
namespace {

std::string utf8(const std::u32string& code_points) {
  std::string out;
  for (char32_t c : code_points) {
    auto unit = [&](std::uint32_t bits) { out.push_back(static_cast<char>(bits)); };
    const int tail = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr std::uint32_t lead[] = {0x00, 0xC0, 0xE0, 0xF0};
    unit(lead[tail] | (c >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k) unit(0x80 | ((c >> (6 * k)) & 0x3F));
  }
  return out;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line.substr(0, line.find('#')));
  while (std::getline(in, field, ';')) {
    const auto begin = field.find_first_not_of(' ');
    const auto end = field.find_last_not_of(" \r");
    out.push_back(begin == std::string::npos ? "" : field.substr(begin, end - begin + 1));
  }
  return out;
}

std::u32string code_points(const std::string& hex_list) {
  std::u32string out;
  std::istringstream in(hex_list);
  std::string hex;
  while (in >> hex) out.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
  return out;
}

// Each code point's lower-case form by the database: the unconditional full
// mapping of SpecialCasing.txt, else the simple one of UnicodeData.txt.
std::map<char32_t, std::u32string> database_lower_case() {
  std::map<char32_t, std::u32string> lower;
  std::ifstream data(VARNOKT_UNICODE_DIR "/UnicodeData.txt");
  std::string line;
  while (std::getline(data, line)) {
    const auto f = fields(line);
    if (f.size() >= 14 && !f[13].empty()) lower[code_points(f[0])[0]] = code_points(f[13]);
  }
  std::ifstream special(VARNOKT_UNICODE_DIR "/SpecialCasing.txt");
  while (std::getline(special, line)) {
    const auto f = fields(line);
    if (f.size() >= 4 && (f.size() == 4 || f[4].empty())) lower[code_points(f[0])[0]] = code_points(f[1]);
  }
  return lower;
}

TEST(UnicodeLower, EveryCodePointAsTheDatabaseMapsIt) {
  const auto lower = database_lower_case();
  ASSERT_GT(lower.size(), 1000u) << "the database was not read from " << VARNOKT_UNICODE_DIR;
  std::size_t wrong = 0;
  std::string first_wrong;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates have no UTF-8 form
    const auto it = lower.find(c);
    const std::string expected = utf8(it == lower.end() ? std::u32string(1, c) : it->second);
    const std::string got = unicode_lower(utf8(std::u32string(1, c)));
    if (got != expected && wrong++ < 10)
      first_wrong += fmt::format(" U+{:04X}", static_cast<std::uint32_t>(c));
  }
  EXPECT_EQ(wrong, 0u) << "wrong, first ones:" << first_wrong;
}

TEST(UnicodeLower, MappingsTheOldHandWrittenRulesMissed) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xC4\xB0", "i\xCC\x87"},              // İ: "i" and U+0307 (full mapping)
      {"\xCE\x86", "\xCE\xAC"},               // Ά → ά
      {"\xD3\x81\xD3\x83", "\xD3\x82\xD3\x84"},  // ӁӃ → ӂӄ (odd capitals)
      {"\xD3\x80", "\xD3\x8F"},               // Ӏ → ӏ
      {"\xC6\x81", "\xC9\x93"},               // Ɓ → ɓ (Latin Extended-B)
      {"\xD4\x80", "\xD4\x81"},               // Ԁ → ԁ (Cyrillic Supplement)
      {"\xE2\x84\xAA", "k"},                  // KELVIN SIGN → k
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret 𐐀 → 𐐨
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(unicode_lower(in), out) << in;
}

// Capital sigma is "ς" after a cased letter (past case-ignorable ones) when
// no cased letter follows (past case-ignorable ones), else "σ".
TEST(UnicodeLower, FinalSigmaByItsContext) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xCE\xA3", "\xCF\x83"},                                 // Σ alone
      {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ → οδος
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                 // ΣΑ: word start
      {"\xCE\x91\xCE\xA3\xCE\x91", "\xCE\xB1\xCF\x83\xCE\xB1"}, // ΑΣΑ: inside
      {"\xCE\x91\xCE\xA3 \xCE\x91\xCE\xA3", "\xCE\xB1\xCF\x82 \xCE\xB1\xCF\x82"},  // ΑΣ ΑΣ
      {"\xCE\x91\xCE\xA3\xCE\xA3", "\xCE\xB1\xCF\x83\xCF\x82"}, // ΑΣΣ
      {"\xCE\x91\xCE\xA3.", "\xCE\xB1\xCF\x82."},               // "." is case-ignorable
      {"\xCE\x91\xCE\xA3.\xCE\x91", "\xCE\xB1\xCF\x83.\xCE\xB1"},
      {"\xCE\x91'\xCE\xA3", "\xCE\xB1'\xCF\x82"},               // so is "'" before it
      {"\xCE\x91\xCE\xA3\xCC\x81", "\xCE\xB1\xCF\x82\xCC\x81"}, // a combining accent after it
      {"1\xCE\xA3", "1\xCF\x83"},                               // a digit is not cased
      {"a\xCE\xA3", "a\xCF\x82"},                               // any cased letter counts
      {"\xCA\xB0\xCE\xA3", "\xCA\xB0\xCF\x82"},                 // ʰ is cased and case-ignorable:
      {"\xCE\x91\xCE\xA3\xCA\xB0", "\xCE\xB1\xCF\x83\xCA\xB0"}, // a cased letter either side
      {"\xCE\x91\xFF\xCE\xA3", "\xCE\xB1\xFF\xCF\x83"},         // an invalid byte stays, breaks the word
      {"\xCE\x91\xCE\xA3\xFF\xCE\x91", "\xCE\xB1\xCF\x82\xFF\xCE\xB1"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(unicode_lower(in), out) << in;
}

}  // namespace
}  // namespace varnokt
