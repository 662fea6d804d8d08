#pragma once
// SharedLog: the lines that the tools report, shown by the log panel and
// saved in sessions. Shared by the UI thread and the running job; each
// operation takes the lock for that one step only.
//
// A lock never refuses its caller: std::mutex has no poisoning, and every
// step leaves the list whole, so after a holder ended abnormally the next
// caller finds the lines as they were left.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varnokt {

// Reach the lines only through the functions below.
struct SharedLog {
  mutable std::mutex mutex;
  std::vector<std::string> lines;  // oldest first, each stored as pushed
};

using LogHandle = std::shared_ptr<SharedLog>;

LogHandle make_shared_log();

void push_log_line(SharedLog& log, std::string line);
void clear_log(SharedLog& log);
std::vector<std::string> log_snapshot(const SharedLog& log);
// Load Session: the log becomes exactly these lines, in one step.
void replace_log(SharedLog& log, std::vector<std::string> lines);

// What the long-running tools push their lines through; calling it is
// push_log_line on the log it was made over (which it keeps alive).
using LogSink = std::function<void(std::string line)>;
LogSink log_sink(LogHandle log);

}  // namespace varnokt
