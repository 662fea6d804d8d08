/*
 * Holds job output as a vector of lines behind a mutex: workers append, and the UI reads copies or
 * slices. Each wholesale change, a clear or a replace, stamps a fresh generation from a
 * process-wide counter. This lets a reader holding an earlier slice tell that its lines no longer
 * belong to the log.
 */
#include "jobs/shared_log.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace varnokt {

std::uint64_t next_log_generation() {
  // Starts at 1, and fetch_add hands each value out once across threads, so each clear or replace
  // gets a number no earlier call used.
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
    // Swapping moves the lines out in constant time while locked; old destroys them at scope end.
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
    // The previous lines end up in the parameter and are freed when it goes out of scope, after
    // the lock.
    log.lines.swap(lines);
    log.generation = next_log_generation();
  }
}

LogSlice log_slice(const SharedLog& log, std::size_t first, std::size_t count) {
  std::lock_guard lock(log.mutex);
  // The generation and total size are filled in even when first is past the end, so a reader
  // learns the length without receiving any lines.
  LogSlice slice{log.generation, log.lines.size(), {}};
  if (first < log.lines.size()) {
    const std::size_t end = first + std::min(count, log.lines.size() - first);
    slice.lines.assign(log.lines.begin() + static_cast<std::ptrdiff_t>(first),
                       log.lines.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return slice;
}

LogSink log_sink(LogHandle log) {
  // The sink owns a handle, so the log outlives any job that still holds the sink.
  return [log = std::move(log)](std::string line) { push_log_line(*log, std::move(line)); };
}

}  // namespace varnokt
