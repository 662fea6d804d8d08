#include "window/app_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/imgui_harness.h"
#include "support/runner_pass.h"
#include "ui/next_frame.h"

namespace varnokt {
namespace {

// One pass of a runner's loop: how it takes events, then whether an event
// was handled by them, then the frame, which draws the picture `digest`
// (the same one unless a test says otherwise).
WaitMode pass(FramePacer& pacer, bool event_handled = false, bool repaint = false, std::uint64_t digest = 1) {
  const WaitMode how = next_wait(pacer, repaint, false);
  events_taken(pacer, how, event_handled);
  frame_drawn(pacer, digest);
  return how;
}

// A loop that has drawn its owed frames, the last two alike, and sleeps.
FramePacer settled() {
  FramePacer pacer;
  pacer.frames_left = 0;
  pacer.changed = false;
  pacer.last_digest = 1;
  return pacer;
}

TEST(FramePacer, DrawsTheOwedFramesThenSleeps) {
  FramePacer pacer;
  for (int i = 0; i < kFramesAfterWake; ++i) EXPECT_EQ(pass(pacer), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

// A job's last lines: its repaint draws them, the next frame scrolls to
// them, the one after sizes the panel; each differs from the one before. The
// loop goes on until a frame comes out like the one before it.
TEST(FramePacer, ARepaintRequestOwesFramesUntilThePictureStopsChanging) {
  FramePacer pacer = settled();
  EXPECT_EQ(pass(pacer, false, true, 2), WaitMode::Poll);
  for (std::uint64_t picture = 3; picture < 3 + 2 * kFramesAfterWake; ++picture)
    EXPECT_EQ(pass(pacer, false, false, picture), WaitMode::Poll) << picture;
  EXPECT_EQ(pass(pacer, false, false, 99), WaitMode::Poll);
  EXPECT_EQ(pass(pacer, false, false, 99), WaitMode::Poll);  // the frame that shows nothing changed
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

// Even when the first frames after it look alike, a repaint owes as many
// frames as an event: a size asked for in one frame shows in the next.
TEST(FramePacer, ARepaintRequestOwesTheFramesOfAWakeUp) {
  FramePacer pacer = settled();
  for (int i = 0; i < kFramesAfterWake; ++i) EXPECT_EQ(pass(pacer, false, i == 0), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

TEST(FramePacer, AnEndlessAnimationStopsAtTheCap) {
  FramePacer pacer = settled();
  int frames = 0;
  for (std::uint64_t picture = 2; pass(pacer, false, frames == 0, picture) == WaitMode::Poll; ++picture) {
    ++frames;
    ASSERT_LE(frames, kMaxSettleFrames + 1);
  }
  EXPECT_EQ(frames, kMaxSettleFrames);
}

// A wake-up by an event settles the same way, and a repaint request during
// the settling gives it a new allowance.
TEST(FramePacer, AWakeUpAlsoWaitsForTheLayoutToSettle) {
  FramePacer pacer = settled();
  ASSERT_EQ(pass(pacer, true, false, 2), WaitMode::Wait);
  std::uint64_t picture = 3;
  for (int i = 1; i < kMaxSettleFrames - 1; ++i) ASSERT_EQ(pass(pacer, false, false, picture++), WaitMode::Poll) << i;
  ASSERT_EQ(pass(pacer, false, true, picture++), WaitMode::Poll);
  for (int i = 1; i < kMaxSettleFrames; ++i) ASSERT_EQ(pass(pacer, false, false, picture++), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

TEST(FramePacer, WakesForTheCaretWhileEditingText) {
  FramePacer pacer = settled();
  EXPECT_EQ(next_wait(pacer, false, true), WaitMode::WaitWithTimeout);
}

TEST(FramePacer, AWakeUpOwesTheFramesAfterIt) {
  FramePacer pacer = settled();
  ASSERT_EQ(pass(pacer), WaitMode::Wait);  // the frame right after the sleep is the first of them
  for (int i = 1; i < kFramesAfterWake; ++i) EXPECT_EQ(pass(pacer), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

// A press woke the loop; its release is polled before the last owed frame,
// which handles the click but draws the old selection. The frames after it
// must come, without the pointer moving again.
TEST(FramePacer, AnEventPolledInTheLastOwedFrameOwesTheFramesAgain) {
  FramePacer pacer = settled();
  ASSERT_EQ(pass(pacer, true), WaitMode::Wait);  // the press
  for (int i = 1; i < kFramesAfterWake - 1; ++i) ASSERT_EQ(pass(pacer), WaitMode::Poll) << i;
  ASSERT_EQ(pass(pacer, true), WaitMode::Poll);  // the release, in the last owed frame
  for (int i = 1; i < kFramesAfterWake; ++i) EXPECT_EQ(pass(pacer), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

TEST(FramePacer, EveryPolledEventRestartsTheOwedFrames) {
  FramePacer pacer;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pass(pacer, true), WaitMode::Poll) << i;  // a drag
  for (int i = 1; i < kFramesAfterWake; ++i) EXPECT_EQ(pass(pacer), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

// --- runner_loop_pass --------------------------------------------------------

// A loop that has settled and sleeps, over a headless context; each pass
// draws an empty frame, the same picture each time.
class RunnerLoopPass : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.pacer = settled();
    loop.input.modifiers = kGlfwModifierKeys;
    take_next_frame_wanted();  // nothing left over from another test
  }
  bool pass(const std::function<void(InputQueue&)>& events = {}) {
    return test::headless_pass(loop, *repaint, [&] { gui.frame(draw); }, events);
  }
  int passes_until_asleep() {
    int frames = 0;
    while (pass() && frames < 10 * kMaxSettleFrames) ++frames;
    return frames;
  }

  test::ImGuiHarness gui;
  RunnerLoop loop;
  RepaintHandle repaint = make_repaint_signal();
  std::function<void()> draw = [] {};
};

TEST_F(RunnerLoopPass, SleepsWithNothingAsked) { EXPECT_FALSE(pass()); }

// The repaint signal's request, a widget's request for the next frame and a
// key change still queued each wake the loop, and each owes the frames of a
// wake-up.
TEST_F(RunnerLoopPass, EachFrameRequestDrawsTheFramesOfAWakeUp) {
  const std::vector<std::pair<std::string, std::function<void()>>> requests = {
      {"repaint", [&] { request_repaint(*repaint); }},
      {"next frame wanted", [] { want_next_frame(); }},
      {"key still queued", [&] { queue_key(loop.input, ImGuiKey_Tab, true); }},
  };
  arm_repaint(*repaint, [] {});
  for (const auto& [name, ask] : requests) {
    SCOPED_TRACE(name);
    loop.pacer = settled();
    ask();
    EXPECT_EQ(passes_until_asleep(), kFramesAfterWake);
  }
}

// Both requests are taken by the pass that sees either, so that neither
// wakes a later pass for nothing.
TEST_F(RunnerLoopPass, TakesBothRequestsInOnePass) {
  arm_repaint(*repaint, [] {});
  request_repaint(*repaint);
  want_next_frame();
  ASSERT_TRUE(pass());
  EXPECT_FALSE(take_repaint_request(*repaint));
  EXPECT_FALSE(take_next_frame_wanted());
}

TEST_F(RunnerLoopPass, DrawsNothingWhileTheWindowCloses) {
  int drawn = 0;
  const PassSteps steps{.take_events = [](WaitMode) { return EventsTaken{.handled = true, .closing = true}; },
                        .draw = [&] { return static_cast<std::uint64_t>(++drawn); }};
  EXPECT_FALSE(runner_loop_pass(loop, *repaint, steps));
  EXPECT_EQ(drawn, 0);
}

// A press and its release taken together, by the wake-up they end: the key
// is seen pressed in that frame and released in the next one, which comes at
// once.
TEST_F(RunnerLoopPass, AKeyTappedWithinOneFrameIsPressedInOneFrameAndReleasedInTheNext) {
  const int down = ImGui::GetIO().KeyMap[ImGuiKey_DownArrow];
  std::vector<std::string> seen;
  draw = [&] {
    if (ImGui::IsKeyPressed(down, false)) seen.push_back("pressed");
    if (ImGui::IsKeyReleased(down)) seen.push_back("released");
  };
  ASSERT_TRUE(pass([&](InputQueue& keys) {
    queue_key(keys, down, true);
    queue_key(keys, down, false);
  }));
  EXPECT_EQ(seen, std::vector<std::string>{"pressed"});
  ASSERT_TRUE(pass());
  EXPECT_EQ(seen, (std::vector<std::string>{"pressed", "released"}));
  EXPECT_FALSE(input_queued(loop.input));
}

// The digest of a frame that draws `text` at `at` (clipped to `clip` wide).
std::uint64_t digest_of(test::ImGuiHarness& gui, const char* text, ImVec2 at, float clip = 400.0f) {
  gui.frame([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(clip, 300));
    ImGui::Begin("digest", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorPos(at);
    ImGui::TextUnformatted(text);
    ImGui::End();
  });
  return draw_data_digest(*gui.draw_data());
}

TEST(DrawDataDigest, TheSamePictureTheSameDigestAnyChangeAnother) {
  test::ImGuiHarness gui;
  const std::uint64_t base = digest_of(gui, "line", ImVec2(10, 10));
  EXPECT_EQ(digest_of(gui, "line", ImVec2(10, 10)), base);
  EXPECT_NE(digest_of(gui, "lime", ImVec2(10, 10)), base);         // other glyphs
  EXPECT_NE(digest_of(gui, "line", ImVec2(10, 11)), base);         // moved by a pixel
  EXPECT_NE(digest_of(gui, "line", ImVec2(10, 10), 401.0f), base);  // another clip rectangle
  EXPECT_EQ(digest_of(gui, "line", ImVec2(10, 10)), base);
}

}  // namespace
}  // namespace varnokt
