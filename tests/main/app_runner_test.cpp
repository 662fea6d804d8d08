#include "main/app_runner.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

TEST(FramePacer, DrawsTheOwedFramesThenSleeps) {
  FramePacer pacer;
  for (int i = 0; i < kFramesAfterWake; ++i) EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

TEST(FramePacer, ARepaintRequestIsOneMoreFrame) {
  FramePacer pacer{0};
  EXPECT_EQ(next_wait(pacer, true, false), WaitMode::Poll);
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

TEST(FramePacer, WakesForTheCaretWhileEditingText) {
  FramePacer pacer{0};
  EXPECT_EQ(next_wait(pacer, false, true), WaitMode::WaitWithTimeout);
}

TEST(FramePacer, AWakeUpOwesTheFramesAfterIt) {
  FramePacer pacer{0};
  ASSERT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
  woke_up(pacer);  // the frame right after the sleep is the first of them
  for (int i = 1; i < kFramesAfterWake; ++i) EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Poll) << i;
  EXPECT_EQ(next_wait(pacer, false, false), WaitMode::Wait);
}

}  // namespace
}  // namespace varnokt
