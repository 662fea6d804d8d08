#include "ui/job_button.h"

#include <string>
#include <utility>

#include <imgui.h>

#include "ui/widgets.h"

namespace varnokt {
namespace {

// Puts the next item, `width` wide, beside the last one if the window has
// room for it there.
void same_line_if_room(float width) {
  const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width;
  if (right <= ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) ImGui::SameLine();
}

}  // namespace

bool job_button(std::string_view text, const JobContext& job, JobWork work, const ThreadStarter& start) {
  const bool clicked = filled_button(text, !is_busy(*job.busy));
  record_last_item(text);
  if (clicked) {
    clear_log(*job.log);
    spawn_job_with(start, job.log, job.busy, job.repaint, std::move(work));
  }
  job_spinner(job);
  return clicked;
}

void job_spinner(const JobContext& job) {
  if (!is_busy(*job.busy)) return;
  constexpr float kSize = 18.0f;
  const float row_height = ImGui::GetItemRectSize().y;  // the button just drawn
  same_line_if_room(kSize);
  centred_text_offset(kSize, row_height);
  spinner(kSize);
  record_last_item("job_spinner");
  request_repaint(*job.repaint);
}

void next_button_in_row(std::string_view label) {
  ImFont* font = text_font(TextStyle::Small);  // the button's own text style
  if (font) ImGui::PushFont(font);
  const std::string text(label);
  const float width = ImGui::CalcTextSize(text.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  if (font) ImGui::PopFont();
  same_line_if_room(width);
}

}  // namespace varnokt
