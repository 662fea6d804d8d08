#include "jobs/shared_log.h"

#include <atomic>
#include <utility>

namespace varnokt {

std::uint64_t next_log_generation() {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1);
}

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
    log.generation = next_log_generation();
  }
  // The lines are freed outside the lock.
}

std::vector<std::string> log_snapshot(const SharedLog& log) {
  std::lock_guard lock(log.mutex);
  return log.lines;
}

bool log_snapshot_is_empty(const SharedLog& log) {
  std::lock_guard lock(log.mutex);
  return log.lines.empty();
}

void replace_log(SharedLog& log, std::vector<std::string> lines) {
  {
    std::lock_guard lock(log.mutex);
    log.lines.swap(lines);
    log.generation = next_log_generation();
  }
}

bool update_log_copy(const SharedLog& log, LogCopy& copy) {
  std::lock_guard lock(log.mutex);
  const bool fresh = copy.generation != log.generation || copy.lines.size() > log.lines.size();
  if (fresh) {
    copy.generation = log.generation;
    copy.lines = log.lines;
    return true;
  }
  copy.lines.insert(copy.lines.end(), log.lines.begin() + static_cast<std::ptrdiff_t>(copy.lines.size()),
                    log.lines.end());
  return false;
}

LogSink log_sink(LogHandle log) {
  return [log = std::move(log)](std::string line) { push_log_line(*log, std::move(line)); };
}

}  // namespace varnokt
