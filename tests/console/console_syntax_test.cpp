/*
 * Tests the console's token rules. parse_console_number reads a number in a given base up to a
 * bound, split_at_white_space cuts a line into tokens, and decode_hex turns a payload token into
 * bytes or reports its first fault.
 */
#include "console/console_syntax.h"

#include <gtest/gtest.h>

#include <limits>

namespace varnokt {
namespace {

// Each token may have at most one leading "+", then only digits of the base; hex digits may be
// either case. A 0x prefix, a sign or a space makes it invalid. Leading zeros are allowed, so
// "0000000000FFFF" is 0xFFFF. A value above max, including one past 64 bits, gives no value rather
// than wrapping.
TEST(ConsoleNumbers, OnePlusThenDigitsOfTheBaseWithinTheWidth) {
  constexpr auto kU64 = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* token;
    unsigned base;
    std::uint64_t max;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"C0", 16, 0xFFFF, 0xC0},       {"c0", 16, 0xFFFF, 0xC0},    {"1C0", 16, 0xFFFF, 0x1C0},
      {"+C0", 16, 0xFFFF, 0xC0},      {"+", 16, 0xFFFF, {}},       {"++1", 16, 0xFFFF, {}},
      {"", 16, 0xFFFF, {}},           {"-1", 16, 0xFFFF, {}},      {"0xC0", 16, 0xFFFF, {}},
      {"FFFF", 16, 0xFFFF, 0xFFFF},   {"10000", 16, 0xFFFF, {}},   {"0000000000FFFF", 16, 0xFFFF, 0xFFFF},
      {"FF", 16, 0xFF, 0xFF},         {"181", 16, 0xFF, {}},       {"12", 10, kU64, 12},
      {"1A", 10, kU64, {}},           {"18446744073709551615", 10, kU64, kU64},
      {"18446744073709551616", 10, kU64, {}},                      {"99999999999999999999999", 10, kU64, {}},
      {"1 2", 10, kU64, {}},          {"\xEF\xBC\x91", 10, kU64, {}},  // a full-width digit is no digit
      // Bounds narrower than a digit.
      {"0", 10, 0, 0},                {"5", 10, 0, {}},            {"+00", 16, 0, 0},
      {"1", 16, 1, 1},                {"2", 16, 1, {}},            {"55", 16, 1, {}},
      {"F", 16, 9, {}},               {"9", 16, 9, 9},             {"10", 16, 9, {}},
      {"A", 16, 10, 10},              {"B", 16, 10, {}},           {"99", 10, 99, 99},
      {"100", 10, 99, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_console_number(c.token, c.base, c.max), c.value) << c.token << " base " << c.base;
}

TEST(ConsoleTokens, SplitAtRunsOfUnicodeWhiteSpace) {
  // Runs of tabs, no-break spaces and ideographic spaces split like ASCII spaces, and a run counts
  // as one break.
  EXPECT_EQ(split_at_white_space("ctrl  C0\t01\xC2\xA0" "0000\xE3\x80\x80" "0"),
            (std::vector<std::string>{"ctrl", "C0", "01", "0000", "0"}));
  EXPECT_EQ(split_at_white_space(""), std::vector<std::string>{});
  // A non-ASCII letter that is not white space stays whole inside its token.
  EXPECT_EQ(split_at_white_space("bulk-out 02 \xC3\xA9"), (std::vector<std::string>{"bulk-out", "02", "\xC3\xA9"}));
}

TEST(ConsoleHex, DecodesPairsAndNamesTheFirstFault) {
  EXPECT_EQ(decode_hex("a1B2c3").value(), (Bytes{0xA1, 0xB2, 0xC3}));
  EXPECT_EQ(decode_hex("").value(), Bytes{});
  EXPECT_EQ(decode_hex("a1b").error().message, "Odd number of digits");
  // An odd length is reported first, even when the characters are also invalid.
  EXPECT_EQ(decode_hex("xyz").error().message, "Odd number of digits");  // before any character is looked at
  EXPECT_EQ(decode_hex("0g").error().message, "Invalid character 'g' at position 1");
  EXPECT_EQ(decode_hex("zz00").error().message, "Invalid character 'z' at position 0");
  EXPECT_EQ(decode_hex("0x01").error().message, "Invalid character 'x' at position 1");
  // The position is a byte offset, and a multibyte character is quoted whole.
  EXPECT_EQ(decode_hex("00\xC3\xA9").error().message, "Invalid character '\xC3\xA9' at position 2");
}

}  // namespace
}  // namespace varnokt
