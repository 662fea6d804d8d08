/*
 * Draws the Zadig tab's buttons. query_driver runs run_driver_query inside the click's frame. It
 * pushes any start error straight into the log and replaces the caller's result. draw_zadig_tools
 * chooses Launch or Download from that result and runs either one directly on the UI thread. Only
 * Reset Driver goes to a job.
 */
#include "tools/zadig_view.h"

#include "tools/zadig.h"
#include "ui/widgets.h"

namespace varnokt {

void query_driver(std::optional<DriverQueryResult>& result, const LogHandle& log, std::uint16_t vid,
                  std::uint16_t pid) {
  if (filled_button("Query Driver", true)) {
    DriverQuery q = run_driver_query(vid, pid);
    // Written straight to the log, since no job is involved.
    if (q.start_error) push_log_line(*log, *q.start_error);
    result = std::move(q.result);
  }
  record_last_item("query_driver");
}

void draw_zadig_tools(const DriverQueryResult& r, const JobContext& h, std::uint16_t vid, std::uint16_t pid) {
  // Both the flag and a path are needed; a found flag without a path still shows Download.
  if (r.zadig_found && r.zadig_path) {
    if (filled_button("Launch Zadig", true)) launch_zadig(log_sink(h.log), *r.zadig_path);
    record_last_item("launch_zadig");
  } else {
    if (filled_button("Download Zadig", true)) open_zadig_download_page(log_sink(h.log));
    record_last_item("download_zadig");
  }
  ImGui::SameLine();
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine();
  // Enabled only while no job runs. The worker gets its own copies of vid and pid.
  if (filled_button("Reset Driver", !is_busy(*h.busy)))
    spawn_tool_job(h, [vid, pid](const LogSink& sink) { reset_driver(sink, vid, pid); });
  record_last_item("reset_driver");
}

}  // namespace varnokt
