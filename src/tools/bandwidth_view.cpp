/*
 * Draws the Calculate job button, whose job runs calculate_bandwidth with the VID and PID copied
 * into the lambda.
 */
#include "tools/bandwidth_view.h"

#include "tools/bandwidth.h"

namespace varnokt {

void draw_bandwidth_tool(const JobContext& job, std::uint16_t vid, std::uint16_t pid, const ThreadStarter& start) {
  job_button(
      "▶  Calculate", job, [vid, pid](const LogHandle& log) { calculate_bandwidth(vid, pid, log_sink(log)); }, start);
}

}  // namespace varnokt
