#include "ui/job_button.h"

#include <utility>

#include <imgui.h>

#include "ui/widgets.h"

namespace varnokt {
namespace {

constexpr float kSpinnerSize = 18.0f;

}  // namespace

bool job_button(std::string_view text, const JobContext& job, JobWork work, const ThreadStarter& start) {
  const bool clicked = filled_button(text, !is_busy(*job.busy));
  record_last_item(text);
  const float top = ImGui::GetItemRectMin().y;
  const float height = ImGui::GetItemRectSize().y;
  if (clicked) {
    clear_log(*job.log);
    spawn_job_with(start, job.log, job.busy, job.repaint, std::move(work));
  }
  if (is_busy(*job.busy)) {
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top + (height - kSpinnerSize) * 0.5f));
    spinner(kSpinnerSize);
    record_last_item("job_spinner");
    request_repaint(*job.repaint);
  }
  return clicked;
}

}  // namespace varnokt
