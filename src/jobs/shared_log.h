#pragma once
// SharedLog: the lines that the tools report, shown by the log panel and
// saved in sessions. Shared by the UI thread and the running job; each
// operation takes the lock for that one step only.
//
// A lock never refuses its caller: std::mutex has no poisoning, and every
// step leaves the list whole, so after a holder ended abnormally the next
// caller finds the lines as they were left.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varnokt {

std::uint64_t next_log_generation();

// Reach the lines only through the functions below.
struct SharedLog {
  mutable std::mutex mutex;
  std::vector<std::string> lines;  // oldest first, each stored as pushed
  // Unique across all logs, renewed whenever lines are removed or replaced.
  std::uint64_t generation = next_log_generation();
};

using LogHandle = std::shared_ptr<SharedLog>;

LogHandle make_shared_log();

void push_log_line(SharedLog& log, std::string line);
void clear_log(SharedLog& log);
std::vector<std::string> log_snapshot(const SharedLog& log);
// Whether the log holds no line, without copying it.
bool log_snapshot_is_empty(const SharedLog& log);
// A part of the log, for a reader that keeps no copy of it (the log panel
// reads the lines pushed since its last frame and the lines in view): the
// lines [first, first + count) that exist, with the log's generation and
// line count at the time. The lock is held only while they are copied.
struct LogSlice {
  std::uint64_t generation = 0;
  std::size_t total = 0;
  std::vector<std::string> lines;
};
LogSlice log_slice(const SharedLog& log, std::size_t first, std::size_t count);

// Load Session: the log becomes exactly these lines, in one step.
void replace_log(SharedLog& log, std::vector<std::string> lines);

// What the long-running tools push their lines through; calling it is
// push_log_line on the log it was made over (which it keeps alive).
using LogSink = std::function<void(std::string line)>;
LogSink log_sink(LogHandle log);

}  // namespace varnokt
