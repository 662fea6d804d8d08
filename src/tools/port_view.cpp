/*
 * Draws the Port tab's single button, which starts run_port_query as a tool job with this frame's
 * vid and pid copied into it.
 */
#include "tools/port_view.h"

#include "tools/port_query.h"
#include "ui/widgets.h"

namespace varnokt {

void draw_port_tool(const JobContext& h, std::uint16_t vid, std::uint16_t pid) {
  if (filled_button("▶  Create / Query Port", !is_busy(*h.busy))) {
    clear_log(*h.log);
    spawn_tool_job(h, [vid, pid](const LogSink& sink) { run_port_query(sink, vid, pid); });
  }
  record_last_item("port_query");
  job_spinner(h);
}

}  // namespace varnokt
