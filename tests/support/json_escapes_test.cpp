#include "support/json_escapes.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

TEST(ReplaceUnpairedSurrogateEscapes, OnlyLoneSurrogatesChange) {
  struct Case {
    const char* name;
    std::string_view json;
    std::string_view expected;
  } cases[] = {
      {"no_escapes", R"({"a":"b"})", R"({"a":"b"})"},
      {"lone_high", R"("\ud800")", R"("\uFFFD")"},
      {"lone_low", R"("\udc00")", R"("\uFFFD")"},
      {"upper_case_digits", R"("\uDBFF")", R"("\uFFFD")"},
      {"pair_kept", R"("\ud83d\udd0a")", R"("\ud83d\udd0a")"},
      {"low_then_high_both_lone", R"("\udc00\ud800")", R"("\uFFFD\uFFFD")"},
      {"high_then_pair", R"("\ud800\ud83d\udd0a")", R"("\uFFFD\ud83d\udd0a")"},
      {"high_then_other_escape", R"("\ud800\u0041")", R"("\uFFFD\u0041")"},
      {"high_then_text", R"("\ud800x")", R"("\uFFFDx")"},
      {"high_at_end_of_text", R"(\ud800)", R"(\uFFFD)"},
      {"last_unit_before_surrogates", R"("\ud7ff\ue000")", R"("\ud7ff\ue000")"},
      {"escaped_backslash_is_text", R"("\\ud800")", R"("\\ud800")"},
      {"escaped_backslash_then_escape", R"("\\\ud800")", R"("\\\uFFFD")"},
      {"other_escapes_pass", R"("\"\n\/\u0026")", R"("\"\n\/\u0026")"},
      {"short_escape_left_to_the_parser", R"("\ud80")", R"("\ud80")"},
      {"bad_digit_left_to_the_parser", R"("\ud8x0")", R"("\ud8x0")"},
      {"backslash_at_end", "\"\\", "\"\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(replace_unpaired_surrogate_escapes(c.json), c.expected) << c.name;
}

}  // namespace
}  // namespace varnokt
