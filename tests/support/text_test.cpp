/*
 * Tests the text helpers. It covers lossy UTF-8 repair and the validity check, UTF-16 conversion
 * and zero-ended UTF-16LE reads, trimming of Unicode white space, and ASCII-only and Unicode lower
 * casing. Most of the tests are tables of input and expected output.
 */
#include "support/text.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

struct LossyCase {
  const char* name;
  std::string in;
  std::string out;
};

class Utf8Lossy : public ::testing::TestWithParam<LossyCase> {};

TEST_P(Utf8Lossy, ReplacesEachMaximalInvalidSubsequenceOnce) {
  EXPECT_EQ(utf8_lossy(std::string_view(GetParam().in)), GetParam().out);
  // The validity check must agree with the repair: an input counts as valid exactly when
  // utf8_lossy leaves it unchanged.
  EXPECT_EQ(is_valid_utf8(GetParam().in), GetParam().in == GetParam().out);
}

// R is the three-byte sequence that each replaced piece becomes in the expected outputs.
const std::string R = "\xEF\xBF\xBD";

// The cases fix how many R each bad sequence yields. A truncated but well-started sequence gives
// one R. An overlong, surrogate or above-maximum sequence gives one R per byte: 2, 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Lossy,
    ::testing::Values(LossyCase{"ascii", "abc", "abc"}, LossyCase{"valid_multi", "\xE2\x82\xAC\xF0\x9F\x94\x8A", "\xE2\x82\xAC\xF0\x9F\x94\x8A"},
                      LossyCase{"truncated", "a\xE2\x82", "a" + R}, LossyCase{"truncated_mid", "\xE2\x82z", R + "z"},
                      LossyCase{"overlong", "\xC0\xAF", R + R}, LossyCase{"surrogate", "\xED\xA0\x80", R + R + R},
                      LossyCase{"lone_continuation", "\x84", R}, LossyCase{"replacement_kept", R, R},
                      LossyCase{"above_max", "\xF4\x90\x80\x80", R + R + R + R}, LossyCase{"ff", "\xFF", R}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Utf16, UnpairedSurrogatesBecomeReplacement) {
  EXPECT_EQ(utf16_to_utf8(u"A\xD800" u"B"), "A" + R + "B");
  EXPECT_EQ(utf16_to_utf8(std::u16string{u'\xDC00'}), R);
  EXPECT_EQ(utf16_to_utf8(u"\xD83D\xDD0A"), "\xF0\x9F\x94\x8A");
  // A high surrogate at the very end, with no low unit after it, is replaced too.
  EXPECT_EQ(utf16_to_utf8(std::u16string{u'\xD83D'}), R);
}

TEST(Utf16, ZeroEndedReadStopsAtBufferEnd) {
  const std::uint8_t no_zero[] = {'a', 0, 'b', 0, 'c'};
  // The 5-byte buffer has no zero unit, so the read ends at the buffer's end and the lone last
  // byte is dropped.
  EXPECT_EQ(read_zero_ended_utf16le(no_zero, 100), u"ab");
  const std::uint8_t with_zero[] = {'a', 0, 0, 0, 'b', 0};
  EXPECT_EQ(read_zero_ended_utf16le(with_zero, 100), u"a");
  // The second argument caps the number of units read: 1 gives only the first unit.
  EXPECT_EQ(read_zero_ended_utf16le(no_zero, 1), u"a");
}

TEST(Utf16, RoundTripThroughUtf8) {
  EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x94\x8A x"), u"\xD83D\xDD0A x");
}

TEST(Trim, RemovesUnicodeWhiteSpaceOnly) {
  // Only the outer white space goes; the CR LF between the two lines stays.
  EXPECT_EQ(trim("\r\n  STATUS=OK\r\nSELSUSP=1\r\n\r\n"), "STATUS=OK\r\nSELSUSP=1");
  EXPECT_EQ(trim("\xC2\xA0\xE3\x80\x80x\xE2\x80\xAF"), "x");  // NBSP, ideographic space, narrow NBSP
  EXPECT_EQ(trim("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");            // zero-width space is not white space
  // An input that is all white space trims to the empty string.
  EXPECT_EQ(trim(" \t\v\f "), "");
  EXPECT_EQ(trim("\xC2\x85" "a b\xE1\x9A\x80"), "a b");
}

TEST(AsciiCase, LeavesNonAsciiBytesAlone) {
  EXPECT_EQ(ascii_upper("vid_046d\xC3\xA9"), "VID_046D\xC3\xA9");
  EXPECT_EQ(ascii_lower("\\\\?\\USB#VID_A"), "\\\\?\\usb#vid_a");
}

}  // namespace
}  // namespace varnokt

namespace varnokt {
namespace {

TEST(UnicodeLower, FoldsLatinGreekCyrillicAndFullWidth) {
  const std::pair<const char*, const char*> cases[] = {
      {"HID Keyboard", "hid keyboard"},
      {"\xC3\x89" "CRAN \xC3\x96L", "\xC3\xA9" "cran \xC3\xB6l"},       // ÉCRAN ÖL
      {"\xC3\x97", "\xC3\x97"},                                       // × stays
      {"\xC5\x81\xC3\x93\xC5\xBB", "\xC5\x82\xC3\xB3\xC5\xBC"},       // ŁÓŻ
      {"\xCE\xA9\xCE\x94", "\xCF\x89\xCE\xB4"},                       // ΩΔ
      {"\xD0\x9C\xD0\xAB\xD0\xA8\xD0\x81", "\xD0\xBC\xD1\x8B\xD1\x88\xD1\x91"},  // МЫШЁ
      {"\xEF\xBC\xA1\xEF\xBC\xBA", "\xEF\xBD\x81\xEF\xBD\x9A"},       // ＡＺ
      {"\xF0\x9F\x94\x8A", "\xF0\x9F\x94\x8A"},
  };
  // The input is streamed with the failure so the failing case can be seen.
  for (const auto& [in, out] : cases) EXPECT_EQ(unicode_lower(in), out) << in;
}

}  // namespace
}  // namespace varnokt
