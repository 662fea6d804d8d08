/*
 * Tests RepaintSignal. request_repaint raises the requested flag before calling the armed wake
 * callback, and take_repaint_request reads and clears that flag. Requests made while the signal is
 * unarmed or disarmed are ignored. The last test checks that no wake runs once disarm_repaint has
 * returned, even while other threads keep requesting.
 */
#include "jobs/repaint.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace varnokt {
namespace {

TEST(RepaintSignal, RequestRaisesTheFlagThenWakes) {
  RepaintSignal signal;
  bool flag_seen_by_wake = false;
  // The wake reads the flag, so seeing true proves the flag is raised before the wake is called.
  arm_repaint(signal, [&] { flag_seen_by_wake = signal.requested.load(); });
  request_repaint(signal);
  EXPECT_TRUE(flag_seen_by_wake);
  EXPECT_TRUE(take_repaint_request(signal));
  // Taking the request clears it; a second take finds nothing.
  EXPECT_FALSE(take_repaint_request(signal));
}

TEST(RepaintSignal, DoesNothingBeforeArmingAndAfterDisarming) {
  RepaintSignal signal;
  int wakes = 0;
  request_repaint(signal);
  EXPECT_FALSE(take_repaint_request(signal));

  arm_repaint(signal, [&] { ++wakes; });
  request_repaint(signal);
  disarm_repaint(signal);
  // Disarming also drops a request raised before it.
  EXPECT_FALSE(take_repaint_request(signal));
  request_repaint(signal);
  // Only the request made while armed woke; the one after disarming did not.
  EXPECT_EQ(wakes, 1);
  EXPECT_FALSE(take_repaint_request(signal));
}

TEST(RepaintSignal, NoWakeRunsOnceDisarmReturns) {
  auto signal = make_repaint_signal();
  std::atomic<bool> window_gone{false};
  std::atomic<int> wakes_after_close{0};
  arm_repaint(*signal, [&] {
    if (window_gone.load()) ++wakes_after_close;
  });
  std::atomic<bool> stop{false};
  std::vector<std::thread> jobs;
  for (int i = 0; i < 4; ++i) {
    // Four threads request in a tight loop so that disarm races with wakes already in progress.
    jobs.emplace_back([signal, &stop] {
      while (!stop.load()) request_repaint(*signal);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  disarm_repaint(*signal);
  // Set only after disarm returns, so any wake that sees it ran after disarming.
  window_gone = true;  // what the runner destroys next
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop = true;
  for (auto& job : jobs) job.join();
  EXPECT_EQ(wakes_after_close.load(), 0);
}

}  // namespace
}  // namespace varnokt
