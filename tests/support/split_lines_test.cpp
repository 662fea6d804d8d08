/*
 * Tests split_lines: LF ends a line, a CR just before it is dropped, and nothing follows a final
 * LF.
 */
#include <gtest/gtest.h>

#include "support/text.h"

namespace varnokt {
namespace {

TEST(SplitLines, DropsTheCarriageReturnOfEachLineEndAndAddsNoLineAfterTheLast) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("\n"), Lines{""});
  EXPECT_EQ(split_lines("a\r\nb"), (Lines{"a", "b"}));
  // Two line ends give two lines, the second one empty.
  EXPECT_EQ(split_lines("a\r\n\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(split_lines("\r\n  x \r\n"), (Lines{"", "  x "}));
  EXPECT_EQ(split_lines("a\r\rb\nend\r"), (Lines{"a\r\rb", "end\r"}));  // only the CR before a LF goes
}

}  // namespace
}  // namespace varnokt
