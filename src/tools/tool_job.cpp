/*
 * Adapts a sink-taking worker to spawn_job, whose work receives a LogHandle.
 */
#include "tools/tool_job.h"

namespace varnokt {

void spawn_tool_job(const JobContext& h, std::function<void(const LogSink& sink)> work) {
  // work is moved into the job's lambda, which then owns it for the job's whole run.
  spawn_job(h.log, h.busy, h.repaint, [work = std::move(work)](const LogHandle& log) { work(log_sink(log)); });
}

}  // namespace varnokt
