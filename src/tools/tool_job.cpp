#include "tools/tool_job.h"

#include "ui/widgets.h"

namespace varnokt {

void spawn_tool_job(const JobHandles& h, std::function<void(const LogSink& sink)> work) {
  spawn_job(h.log, h.busy, h.repaint, [work = std::move(work)](const LogHandle& log) { work(log_sink(log)); });
}

void job_spinner(const JobHandles& h) {
  if (!is_busy(*h.busy)) return;
  constexpr float kSize = 18.0f;
  const float row_height = ImGui::GetItemRectSize().y;  // the button just drawn
  ImGui::SameLine();
  centred_text_offset(kSize, row_height);
  spinner(kSize);
  request_repaint(*h.repaint);
}

}  // namespace varnokt
