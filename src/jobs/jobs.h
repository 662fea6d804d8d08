#pragma once
// Background jobs: the busy flag that disables every job button while a job
// runs, and the guard every job runs under.
//
// spawn_job sets the flag before it returns, then runs the work on a detached
// thread. Whatever happens there, the job ends with the flag cleared and a
// repaint: a work that throws leaves one "Error: {}" line first, and so does
// a thread that cannot be started (reported on the caller's thread).

#include <functional>
#include <memory>
#include <mutex>

#include "jobs/repaint.h"
#include "jobs/shared_log.h"

namespace varnokt {

// Reach the flag only through the functions below.
struct BusyFlag {
  mutable std::mutex mutex;
  bool busy = false;
};

using BusyHandle = std::shared_ptr<BusyFlag>;

BusyHandle make_busy_flag();

bool is_busy(const BusyFlag& flag);
void set_busy(BusyFlag& flag, bool busy);

// The work of a job, on its own thread. It reports only through the log it is
// handed (push_log_line or a log_sink made over it); anything it needs else
// it holds as copies, taken on the UI thread at the click.
using JobWork = std::function<void(const LogHandle& log)>;

// Sets the flag, then starts the work on a detached thread that holds its own
// handles. The thread drops the work and its log handle, then finish_job.
void spawn_job(LogHandle log, BusyHandle busy, RepaintHandle repaint, JobWork work);

// The last step of every job: clears the flag, then asks for a repaint.
void finish_job(BusyFlag& busy, RepaintSignal& repaint);

// spawn_job with the way the thread is started made explicit, so that tests
// can make it fail. The default starts a detached std::thread.
using ThreadStarter = std::function<void(std::function<void()> body)>;
void start_detached_thread(std::function<void()> body);
void spawn_job_with(const ThreadStarter& start, LogHandle log, BusyHandle busy, RepaintHandle repaint, JobWork work);

}  // namespace varnokt
