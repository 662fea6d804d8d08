// The hot-plug monitor never stops and a job may still be running when the
// program exits: the static destructors must not free what their threads
// still reach. Under the sanitizers a read of freed memory ends the child.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "tools/port_query.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {
namespace {

std::atomic<bool> hold_exit{false};

// Built before every other static object, so destroyed after all of them:
// it keeps the exit waiting while the threads go on.
struct ExitHold {
  ~ExitHold() {
    if (hold_exit) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
};
__attribute__((init_priority(101))) ExitHold exit_hold;

TEST(ExitWithThreads, TheThreadsStillRunningReachNothingDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto machine = sim::make_bench();
        machine->use_shared_temp_folder();  // the machine outlives the test: leave no folder of its own
        sim::install(machine);
        // As the monitor does, and as the Port job does (its four programs).
        std::thread([] {
          for (;;) enumerate_devices();
        }).detach();
        std::thread([] {
          for (;;) run_port_query([](std::string) {}, 0x03F0, 0x2B17);
        }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hold_exit = true;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace varnokt
