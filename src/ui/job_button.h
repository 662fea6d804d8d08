#pragma once
// A job button: the program's button that empties the log, sets the busy
// flag and starts a job, with the busy spinner beside it while any job runs.

#include <string_view>

#include "jobs/jobs.h"
#include "jobs/repaint.h"
#include "jobs/shared_log.h"

namespace varnokt {

// What a job button hands its job: the shared log, the busy flag and the
// window's repaint signal.
struct JobContext {
  LogHandle log;
  BusyHandle busy;
  RepaintHandle repaint;
};

// Enabled only while no job runs. A click empties the log, then starts
// `work` through spawn_job (with `start` as its thread starter). While the
// flag is set, whoever set it, the spinner turns beside the button and asks
// for the next frame. Its rectangle is recorded under the button's text.
// Returns whether it was clicked.
bool job_button(std::string_view text, const JobContext& job, JobWork work,
                const ThreadStarter& start = start_detached_thread);

// After a job button, on its row (or below it when the row is full): the
// busy spinner while any job runs. It keeps frames coming while drawn.
void job_spinner(const JobContext& job);

// Before the next button of a row: on the same line when it fits there,
// else on a line of its own, so that a narrow window cuts no button.
void next_button_in_row(std::string_view label);

}  // namespace varnokt
