#pragma once
// The job rows of the tools: their jobs, spinner and button wrapping.

#include <functional>
#include <string_view>

#include "jobs/jobs.h"
#include "ui/job_button.h"

namespace varnokt {

// Starts `work` as a job with a sink over the log; the work holds its own
// copies of what it needs. The caller clears the log first when it should.
void spawn_tool_job(const JobContext& h, std::function<void(const LogSink& sink)> work);

// After a job button, on its row: the busy spinner while any job runs. It
// keeps frames coming while drawn.
void job_spinner(const JobContext& h);

// Before the next button of a row: on the same line when it fits there,
// else on a line of its own, so that a narrow window cuts no button.
void next_button_in_row(std::string_view label);

}  // namespace varnokt
