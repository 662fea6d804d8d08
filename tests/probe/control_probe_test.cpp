/*
 * Checks the control probe's hit rule and hit line. A reply is a hit only when the request
 * succeeded and at least one byte is non-zero. A hit line shows the name, the byte count and every
 * byte in hex.
 */
#include "probe/control_probe.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

// n zeros then one `last` byte, so only the final byte can be non-zero.
Bytes zeros_then(std::size_t n, std::uint8_t last) {
  Bytes b(n, 0);
  b.push_back(last);
  return b;
}

TEST(HitRule, ASuccessfulReplyWithOneNonZeroByte) {
  const struct Case {
    const char* name;
    Result<Bytes> reply;
    bool hit;
  } cases[] = {
      {"failed", std::unexpected(Error{"Control IN failed: WIN32_ERROR(31)"}), false},
      {"empty", Bytes{}, false},
      {"zeros", Bytes{0, 0, 0, 0}, false},
      {"one non-zero", Bytes{0x00, 0x01, 0x00, 0x00}, true},
      {"only the last", zeros_then(63, 0x80), true},
      {"single", Bytes{0xFF}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_hit(c.reply), c.hit) << c.name;
}

TEST(HitLine, NameCountAndEveryByte) {
  EXPECT_EQ(control_hit_line("Prolific GET Version", {0x00, 0x01, 0x00, 0x00}),
            "  [HIT] Prolific GET Version: 4 bytes — 00010000");
  std::string hex;
  for (int i = 0; i < 100; ++i) hex += "ab";
  EXPECT_EQ(control_hit_line("X", Bytes(100, 0xAB)), "  [HIT] X: 100 bytes — " + hex);  // never cut
}

}  // namespace
}  // namespace varnokt
