#include <gtest/gtest.h>

#include "support/text.h"

namespace varnokt {
namespace {

struct PadCase {
  const char* name;
  std::string text;
  std::size_t width;
  std::string padded;
};

class PadRight : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadRight, CountsCodePointsAndNeverCuts) { EXPECT_EQ(pad_right(GetParam().text, GetParam().width), GetParam().padded); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PadRight,
    ::testing::Values(PadCase{"empty", "", 3, "   "}, PadCase{"ascii", "ab", 4, "ab  "},
                      // "—" is three bytes but one character.
                      PadCase{"em_dash", "—", 3, "—  "}, PadCase{"em_dash_exact", "—", 1, "—"},
                      PadCase{"four_byte_icon", "🔌x", 4, "🔌x  "}, PadCase{"exact", "abc", 3, "abc"},
                      PadCase{"longer_kept_whole", "abcdef", 2, "abcdef"}, PadCase{"zero_width", "x", 0, "x"},
                      // A stray byte counts as one character, as it draws as one U+FFFD.
                      PadCase{"invalid_byte", "\xFF", 2, "\xFF "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CodePointCount, CountsCharactersNotBytes) {
  EXPECT_EQ(code_point_count("— select —"), 10u);
  EXPECT_EQ(std::string_view("— select —").size(), 14u);
  EXPECT_EQ(code_point_count("\xE2\x82"), 1u);  // a truncated sequence is one replacement
}

}  // namespace
}  // namespace varnokt
