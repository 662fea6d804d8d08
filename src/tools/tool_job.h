#pragma once
// The jobs of the tools' rows whose buttons keep the log (the spinner and
// the row wrapping are the job button's, ui/job_button.h).

#include <functional>

#include "jobs/jobs.h"
#include "ui/job_button.h"

namespace varnokt {

// Starts `work` as a job with a sink over the log; the work holds its own
// copies of what it needs. The caller clears the log first when it should.
void spawn_tool_job(const JobContext& h, std::function<void(const LogSink& sink)> work);

}  // namespace varnokt
