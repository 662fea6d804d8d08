/*
 * Tests SharedLog. Lines are kept exactly as pushed, snapshots are independent copies, and replace
 * and clear reset the contents. A log_sink keeps its log alive after the last handle is gone.
 * log_slice copies a clipped range along with the total and a generation that changes on clear or
 * replace but not on push. Concurrent pushes from several threads lose no line and keep each
 * thread's order.
 */
#include "jobs/shared_log.h"

#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnokt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SharedLog, KeepsLinesAsPushedInOrder) {
  SharedLog log;
  push_log_line(log, "=== Device Descriptor ===");
  // An entry with an embedded newline stays one entry; nothing is split.
  push_log_line(log, "  idVendor  0x1234\n  second line of the same entry");
  // An empty string is kept as its own entry.
  push_log_line(log, "");
  EXPECT_THAT(log_snapshot(log),
              ElementsAre("=== Device Descriptor ===", "  idVendor  0x1234\n  second line of the same entry", ""));
}

TEST(SharedLog, SnapshotIsACopy) {
  SharedLog log;
  push_log_line(log, "a");
  auto snapshot = log_snapshot(log);
  push_log_line(log, "b");
  // Clearing after the snapshot leaves the snapshot unchanged.
  clear_log(log);
  EXPECT_THAT(snapshot, ElementsAre("a"));
  EXPECT_THAT(log_snapshot(log), IsEmpty());
}

TEST(SharedLog, ReplaceSetsExactlyTheGivenLines) {
  SharedLog log;
  push_log_line(log, "old 1");
  push_log_line(log, "old 2");
  replace_log(log, {"saved 1"});
  EXPECT_THAT(log_snapshot(log), ElementsAre("saved 1"));
  // Replacing with an empty list leaves an empty log.
  replace_log(log, {});
  EXPECT_THAT(log_snapshot(log), IsEmpty());
}

TEST(SharedLog, SinkPushesIntoTheLogItKeepsAlive) {
  LogSink sink;
  std::weak_ptr<SharedLog> weak;
  {
    LogHandle log = make_shared_log();
    weak = log;
    // The sink holds its own reference, so the log survives the handle leaving scope and weak.lock
    // below succeeds.
    sink = log_sink(log);
  }
  sink("after the owner let go");
  LogHandle log = weak.lock();
  ASSERT_NE(log, nullptr);
  EXPECT_THAT(log_snapshot(*log), ElementsAre("after the owner let go"));
}

TEST(SharedLog, SliceCopiesOnlyTheLinesThatExistAndNamesTheGeneration) {
  SharedLog log;
  for (const char* line : {"a", "b", "c"}) push_log_line(log, line);
  // Start 1 with count 5 on three lines is clipped to the end, giving b and c; total is the size
  // of the whole log, 3.
  const LogSlice middle = log_slice(log, 1, 5);
  EXPECT_THAT(middle.lines, ElementsAre("b", "c"));
  EXPECT_EQ(middle.total, 3u);
  // A start at or past the end, or a count of 0, yields no lines rather than failing.
  EXPECT_THAT(log_slice(log, 3, 1).lines, IsEmpty());
  EXPECT_THAT(log_slice(log, 9, 1).lines, IsEmpty());
  EXPECT_THAT(log_slice(log, 0, 0).lines, IsEmpty());
  // Growing keeps the generation; clearing and replacing renew it.
  push_log_line(log, "d");
  // The generation lets a reader tell whether slices taken earlier still refer to the same
  // contents.
  EXPECT_EQ(log_slice(log, 0, 0).generation, middle.generation);
  clear_log(log);
  const LogSlice cleared = log_slice(log, 0, 1);
  EXPECT_NE(cleared.generation, middle.generation);
  EXPECT_EQ(cleared.total, 0u);
  replace_log(log, {"x"});
  EXPECT_NE(log_slice(log, 0, 1).generation, cleared.generation);
}

TEST(SharedLog, ConcurrentPushesKeepEveryLineAndEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kLines = 2000;
  SharedLog log;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLines; ++i) push_log_line(log, std::to_string(t) + ":" + std::to_string(i));
    });
  }
  // The UI thread keeps copying meanwhile, as the log panel does.
  for (int i = 0; i < 200; ++i) static_cast<void>(log_snapshot(log));
  for (auto& thread : threads) thread.join();

  const auto lines = log_snapshot(log);
  // Four threads of 2000 lines each must give 8000 lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  // next[t] is the index expected for thread t's next line.
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    const auto colon = line.find(':');
    const int t = std::stoi(line.substr(0, colon));
    // Lines of one thread must appear in push order; how the threads interleave is not checked.
    EXPECT_EQ(std::stoi(line.substr(colon + 1)), next[static_cast<std::size_t>(t)]) << line;
    ++next[static_cast<std::size_t>(t)];
  }
}

}  // namespace
}  // namespace varnokt
