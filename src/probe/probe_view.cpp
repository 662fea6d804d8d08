/*
 * Draws the deep-probe button; its job, started through `start`, runs run_deep_probe for the
 * captured vid and pid.
 */
#include "probe/probe_view.h"

#include "probe/generic.h"

namespace varnokt {

void draw_deep_probe(const JobContext& job, std::uint16_t vid, std::uint16_t pid, const ThreadStarter& start) {
  job_button(
      "▶  Run Deep Probe", job, [vid, pid](const LogHandle& log) { run_deep_probe(log, vid, pid); }, start);
}

}  // namespace varnokt
