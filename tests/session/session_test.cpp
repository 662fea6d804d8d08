/*
 * Tests the plain session helpers: the saved_at text made from a time point, make_session copying
 * its inputs, and take_log_lines moving the log out of a Session while keeping the rest as a
 * LoadedSession.
 */
#include "session/session.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

using namespace std::chrono_literals;

// Whole days since 1970, then the time of day, both rounded down, with any time before 1970 shown
// as epoch+0d 00:00:00. Example: 1,700,000,000 s is 19,675 days (1,699,920,000 s) plus 80,000 s,
// which is 22:13:20.
TEST(SavedAt, IsDaysAndTimeSince1970RoundedDown) {
  using Tp = std::chrono::system_clock::time_point;
  struct Case {
    Tp at;
    const char* text;
  } cases[] = {
      {Tp(1'700'000'000s), "epoch+19675d 22:13:20 UTC"},
      {Tp(86'400s * 3), "epoch+3d 00:00:00 UTC"},
      {Tp(86'400s * 3 - 1ms), "epoch+2d 23:59:59 UTC"},
      {Tp(0s), "epoch+0d 00:00:00 UTC"},
      {Tp(1999ms), "epoch+0d 00:00:01 UTC"},
      {Tp(-1s), "epoch+0d 00:00:00 UTC"},
      {Tp(-500ms), "epoch+0d 00:00:00 UTC"},
      {Tp(-86'400s * 400), "epoch+0d 00:00:00 UTC"},
  };
  for (const auto& c : cases) EXPECT_EQ(saved_at_text(c.at), c.text);
}

// Bandwidth is never filled by make_session, so it starts empty.
TEST(MakeSession, HoldsTheCopiesAndNoBandwidth) {
  DeviceInfo d;
  d.vid = 0x0781;
  const CapturedTransfer t{1, "IN", 0, std::nullopt, 9, "5b", "bulk-in 81 1"};
  const Session s = make_session({"a", "b"}, {t}, d, std::chrono::system_clock::time_point(1'700'000'000s));
  EXPECT_EQ(s.saved_at, "epoch+19675d 22:13:20 UTC");
  EXPECT_EQ(s.device, d);
  EXPECT_EQ(s.log_lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(s.bandwidth.empty());
  EXPECT_EQ(s.transfers, std::vector<CapturedTransfer>{t});
}

// The 200-character line is far longer than a short-string buffer, so its text lives on the heap.
// An equal data pointer then proves a move rather than a copy. "left over" is replaced, not
// appended to. A default time point gives the epoch+0d text.
TEST(TakeLogLines, MovesTheLinesOutAndCountsThem) {
  DeviceInfo d;
  d.product = "Gadget";
  const CapturedTransfer t{1, "IN", 0, std::nullopt, 9, "5b", "bulk-in 81 1"};
  Session s = make_session({"a", std::string(200, 'b')}, {t}, d, {});
  s.bandwidth.push_back({0x81, "IN", "Bulk", 512, 125, 1.5e6, 0.3, "note"});
  const char* long_line = s.log_lines[1].data();
  std::vector<std::string> lines{"left over"};
  const LoadedSession kept = take_log_lines(std::move(s), lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", std::string(200, 'b')}));
  EXPECT_EQ(lines[1].data(), long_line);  // the same text, not a copy
  EXPECT_EQ(kept, (LoadedSession{"epoch+0d 00:00:00 UTC", d, 2, {{0x81, "IN", "Bulk", 512, 125, 1.5e6, 0.3, "note"}}, {t}}));
}

}  // namespace
}  // namespace varnokt
