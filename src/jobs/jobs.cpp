/*
 * Runs job work on detached threads, with the busy flag as the UI's only sign of a running job.
 * spawn_job_with raises the flag and hands the work and the shared handles to a thread. On that
 * thread, run_guarded turns anything the work throws into an error line, then finish_job clears
 * the flag and asks for a repaint. If the thread cannot start, the same line and finish_job happen
 * on the caller's thread, so the flag does not stay raised.
 */
#include "jobs/jobs.h"

#include <exception>
#include <string_view>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace varnokt {
namespace {

// Never throws: it runs where an exception would end the process.
void push_error_line(SharedLog& log, std::string_view message) noexcept {
  // The formatting or the push itself can throw, and this function is noexcept, so any throw is
  // caught here.
  try {
    push_log_line(log, fmt::format("Error: {}", message));
  } catch (...) {
    // Out of memory for the line itself: the job still ends below.
  }
}

void run_guarded(LogHandle log, BusyHandle busy, RepaintHandle repaint, JobWork work) noexcept {
  try {
    work(log);
  } catch (const std::exception& e) {
    push_error_line(*log, e.what());
  } catch (...) {
    push_error_line(*log, "the job failed with an unknown exception");
  }
  // The work, with its captured copies, and the log handle are released before the flag clears, so
  // once is_busy reads false the job has already destroyed what it held.
  work = nullptr;
  log.reset();
  finish_job(*busy, *repaint);
}

}  // namespace

BusyHandle make_busy_flag() { return std::make_shared<BusyFlag>(); }

bool is_busy(const BusyFlag& flag) {
  std::lock_guard lock(flag.mutex);
  return flag.busy;
}

void set_busy(BusyFlag& flag, bool busy) {
  std::lock_guard lock(flag.mutex);
  flag.busy = busy;
}

void finish_job(BusyFlag& busy, RepaintSignal& repaint) {
  set_busy(busy, false);
  request_repaint(repaint);
}

void start_detached_thread(std::function<void()> body) { std::thread(std::move(body)).detach(); }

void spawn_job_with(const ThreadStarter& start, LogHandle log, BusyHandle busy, RepaintHandle repaint, JobWork work) {
  // Raised before the thread starts, so a second click handled before the job begins already finds
  // the flag set.
  set_busy(*busy, true);
  // Kept here as well: if the thread cannot start, its copies are gone.
  LogHandle log_here = log;
  BusyHandle busy_here = busy;
  RepaintHandle repaint_here = repaint;
  try {
    // mutable lets the body move its captured handles on into run_guarded; without it they would
    // be const and copied instead.
    start([log = std::move(log), busy = std::move(busy), repaint = std::move(repaint),
           work = std::move(work)]() mutable {
      run_guarded(std::move(log), std::move(busy), std::move(repaint), std::move(work));
    });
  } catch (const std::exception& e) {
    // Reported on the caller's thread; std::thread, for one, throws std::system_error when it
    // cannot create a thread.
    push_error_line(*log_here, fmt::format("cannot start the job: {}", e.what()));
    finish_job(*busy_here, *repaint_here);
  } catch (...) {
    push_error_line(*log_here, "cannot start the job");
    finish_job(*busy_here, *repaint_here);
  }
}

void spawn_job(LogHandle log, BusyHandle busy, RepaintHandle repaint, JobWork work) {
  spawn_job_with(start_detached_thread, std::move(log), std::move(busy), std::move(repaint), std::move(work));
}

}  // namespace varnokt
