#include "main/app_runner.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

// One pass of a runner's loop: how it takes events, then whether an event
// was handled by them.
WaitMode pass(FramePacer& pacer, bool event_handled = false, bool repaint = false) {
  const WaitMode how = next_wait(pacer, repaint, false);
  events_taken(pacer, how, event_handled);
  return how;
}

TEST(FramePacer, DrawsTheOwedFramesThenSleeps) {
  FramePacer pacer;
  for (int i = 0; i < kFramesAfterWake; ++i) EXPECT_EQ(pass(pacer), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

TEST(FramePacer, ARepaintRequestIsOneMoreFrame) {
  FramePacer pacer{0};
  EXPECT_EQ(pass(pacer, false, true), WaitMode::Poll);
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

TEST(FramePacer, WakesForTheCaretWhileEditingText) {
  FramePacer pacer{0};
  EXPECT_EQ(next_wait(pacer, false, true), WaitMode::WaitWithTimeout);
}

TEST(FramePacer, AWakeUpOwesTheFramesAfterIt) {
  FramePacer pacer{0};
  ASSERT_EQ(pass(pacer), WaitMode::Wait);  // the frame right after the sleep is the first of them
  for (int i = 1; i < kFramesAfterWake; ++i) EXPECT_EQ(pass(pacer), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

// A press woke the loop; its release is polled before the last owed frame,
// which handles the click but draws the old selection. The frames after it
// must come, without the pointer moving again.
TEST(FramePacer, AnEventPolledInTheLastOwedFrameOwesTheFramesAgain) {
  FramePacer pacer{0};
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

}  // namespace
}  // namespace varnokt
