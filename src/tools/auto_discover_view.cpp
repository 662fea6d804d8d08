/*
 * Draws the Auto-Discover job button, whose job runs auto_discover with the VID and PID copied
 * into the lambda.
 */
#include "tools/auto_discover_view.h"

#include "tools/auto_discover.h"

namespace varnokt {

void start_auto_discover(const JobContext& job, std::uint16_t vid, std::uint16_t pid, const ThreadStarter& start) {
  job_button(
      "⚡ Auto-Discover", job, [vid, pid](const LogHandle& log) { auto_discover(vid, pid, log_sink(log)); }, start);
}

}  // namespace varnokt
