/*
 * Tests spawn_job and spawn_job_with, which run a job on another thread against a shared log, a
 * busy flag and a repaint signal. The fixture arms the repaint signal with a wake callback that
 * records the busy flag and the log handle's use count on its first call. That lets each test
 * check what the job had finished by the time it asked for a repaint: busy cleared, captured
 * handles dropped, a single error line after a throw. Further tests cover a thread starter that
 * throws, a window disarmed while the job runs, and the bare busy flag.
 */
#include "jobs/jobs.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnokt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The shared objects of one job button, with a window whose wake-up records
// what the job had done by the time it asked for the repaint.
struct JobFixture : ::testing::Test {
  LogHandle log = make_shared_log();
  BusyHandle busy = make_busy_flag();
  RepaintHandle repaint = make_repaint_signal();

  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  // Stays empty until the first wake, so comparing with false also proves that a wake happened.
  std::optional<bool> busy_at_first_wake;
  // Use count of the fixture's own handle at the first wake; any copy still held by the job or
  // spawner raises it above 1.
  long log_owners_at_first_wake = 0;

  void SetUp() override {
    arm_repaint(*repaint, [this] {
      std::lock_guard lock(mutex);
      // Only the first wake records, so later wakes cannot overwrite what the job had done when it
      // first asked for a repaint.
      if (wakes++ == 0) {
        busy_at_first_wake = is_busy(*busy);
        log_owners_at_first_wake = log.use_count();
      }
      woken.notify_all();
    });
  }
  // Disarming before the fixture's members are destroyed keeps a job that is still running from
  // calling the wake lambda, which captures this.
  void TearDown() override { disarm_repaint(*repaint); }

  bool wait_for_wake() {
    std::unique_lock lock(mutex);
    // The 10 s bound turns a lost wake into a test failure instead of a hang.
    return woken.wait_for(lock, std::chrono::seconds(10), [this] { return wakes > 0; });
  }
};

TEST_F(JobFixture, BusyIsSetWhenSpawnReturnsAndClearedBeforeTheRepaint) {
  std::promise<void> release;
  auto released = release.get_future().share();
  // The job blocks on the shared future, so busy can be observed while it is certainly still
  // running.
  spawn_job(log, busy, repaint, [released](const LogHandle& job_log) {
    released.wait();
    push_log_line(*job_log, "done");
  });
  // Busy must already be set when spawn_job returns, before the job could have finished.
  EXPECT_TRUE(is_busy(*busy));
  release.set_value();

  ASSERT_TRUE(wait_for_wake());
  // A false value seen inside the wake proves busy was cleared before the repaint was requested.
  EXPECT_EQ(busy_at_first_wake, false);
  EXPECT_FALSE(is_busy(*busy));
  EXPECT_THAT(log_snapshot(*log), ElementsAre("done"));
}

TEST_F(JobFixture, TheJobDropsItsHandlesBeforeItFinishes) {
  auto input = std::make_shared<int>(7);
  std::weak_ptr<int> weak_input = input;
  // The job ends only after spawn_job has returned, so that the spawner's
  // own copies (kept in case the thread cannot start) are gone by then.
  std::promise<void> spawned;
  auto spawn_returned = spawned.get_future().share();
  // The lambda owns the only strong reference to input, so weak_input expires only once the job's
  // callable is destroyed.
  spawn_job(log, busy, repaint, [input = std::move(input), spawn_returned](const LogHandle&) {
    spawn_returned.wait();
    static_cast<void>(*input);
  });
  spawned.set_value();
  ASSERT_TRUE(wait_for_wake());
  EXPECT_EQ(log_owners_at_first_wake, 1);  // this fixture's own handle only
  // The job's callable, and with it input, was destroyed before the first wake.
  EXPECT_TRUE(weak_input.expired());
}

// name becomes the test suffix, throw_it throws during the job, and error_line is the line
// expected after the job's first push.
struct ThrowCase {
  const char* name;
  std::function<void()> throw_it;
  std::string error_line;
};

class ThrowingJob : public JobFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingJob, EndsWithOneErrorLineAndBusyCleared) {
  // The throw skips the second push, so the log must end with the caught exception's error line.
  spawn_job(log, busy, repaint, [throw_it = GetParam().throw_it](const LogHandle& job_log) {
    push_log_line(*job_log, "=== Probe ===");
    throw_it();
    push_log_line(*job_log, "never pushed");
  });
  ASSERT_TRUE(wait_for_wake());
  EXPECT_EQ(busy_at_first_wake, false);
  EXPECT_THAT(log_snapshot(*log), ElementsAre("=== Probe ===", GetParam().error_line));
  std::lock_guard lock(mutex);
  // A throwing job still requests exactly one repaint.
  EXPECT_EQ(wakes, 1);
}

// The cases are a std::exception carrying a message, std::bad_alloc, and a thrown int, which has
// no message and gets the fixed unknown-exception text.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, ThrowingJob,
    ::testing::Values(ThrowCase{"runtime_error", [] { throw std::runtime_error("device vanished"); },
                                "Error: device vanished"},
                      ThrowCase{"bad_alloc", [] { throw std::bad_alloc(); }, "Error: std::bad_alloc"},
                      ThrowCase{"not_an_exception", [] { throw 42; },
                                "Error: the job failed with an unknown exception"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(JobFixture, AThreadThatCannotStartEndsTheJobOnTheCallersThread) {
  bool ran = false;
  // The starter throws the system_error that failed thread creation produces, so the job never
  // reaches another thread.
  const ThreadStarter refuse = [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  push_log_line(*log, "kept");
  spawn_job_with(refuse, log, busy, repaint, [&ran](const LogHandle&) { ran = true; });

  // Everything has happened by the time spawn returns.
  EXPECT_FALSE(ran);
  EXPECT_FALSE(is_busy(*busy));
  // The error is appended after the existing line; a failed start does not clear the log.
  const auto lines = log_snapshot(*log);
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_EQ(lines[0], "kept");
  EXPECT_THAT(lines[1], StartsWith("Error: cannot start the job: "));
  std::lock_guard lock(mutex);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(busy_at_first_wake, false);
}

TEST_F(JobFixture, AJobOutlivingTheWindowFinishesQuietly) {
  std::promise<void> release;
  auto released = release.get_future().share();
  spawn_job(log, busy, repaint, [released](const LogHandle& job_log) {
    released.wait();
    push_log_line(*job_log, "late line");
  });
  disarm_repaint(*repaint);  // the window closes while the job runs
  // The job's last act is finish_job; poll the flag it clears.
  release.set_value();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // With the signal disarmed no wake arrives, so the test polls busy with a 10 s deadline instead.
  while (is_busy(*busy) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(is_busy(*busy));
  EXPECT_THAT(log_snapshot(*log), ElementsAre("late line"));
  std::lock_guard lock(mutex);
  // The request the job made after disarming must not have called the wake lambda.
  EXPECT_EQ(wakes, 0);
}

TEST(BusyFlag, StartsClearAndFollowsSet) {
  // A default-constructed BusyFlag reads clear.
  BusyFlag flag;
  EXPECT_FALSE(is_busy(flag));
  set_busy(flag, true);
  EXPECT_TRUE(is_busy(flag));
  set_busy(flag, false);
  EXPECT_FALSE(is_busy(flag));
}

}  // namespace
}  // namespace varnokt
