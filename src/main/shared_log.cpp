/*
 * Implements SharedLog's operations, each holding the mutex for its one step only; log_sink binds
 * push_log_line to a handle it keeps alive.
 */
#include "main/shared_log.h"

#include <utility>

namespace varnokt {

LogHandle make_shared_log() { return std::make_shared<SharedLog>(); }

void push_log_line(SharedLog& log, std::string line) {
  std::lock_guard lock(log.mutex);
  log.lines.push_back(std::move(line));
}

void clear_log(SharedLog& log) {
  std::vector<std::string> old;
  {
    std::lock_guard lock(log.mutex);
    old.swap(log.lines);
  }
  // The lines are freed outside the lock.
}

std::vector<std::string> log_snapshot(const SharedLog& log) {
  std::lock_guard lock(log.mutex);
  return log.lines;
}

void replace_log(SharedLog& log, std::vector<std::string> lines) {
  {
    std::lock_guard lock(log.mutex);
    // The old lines end up in the parameter and are freed when it goes out of scope, after the
    // lock is released.
    log.lines.swap(lines);
  }
}

LogSink log_sink(LogHandle log) {
  return [log = std::move(log)](std::string line) { push_log_line(*log, std::move(line)); };
}

}  // namespace varnokt
