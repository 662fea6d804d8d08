#include "tools/tool_job.h"

#include "ui/widgets.h"

namespace varnokt {

void spawn_tool_job(const JobContext& h, std::function<void(const LogSink& sink)> work) {
  spawn_job(h.log, h.busy, h.repaint, [work = std::move(work)](const LogHandle& log) { work(log_sink(log)); });
}

namespace {

// Puts the next item, `width` wide, beside the last one if the window has
// room for it there.
void same_line_if_room(float width) {
  const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width;
  if (right <= ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) ImGui::SameLine();
}

}  // namespace

void job_spinner(const JobContext& h) {
  if (!is_busy(*h.busy)) return;
  constexpr float kSize = 18.0f;
  const float row_height = ImGui::GetItemRectSize().y;  // the button just drawn
  same_line_if_room(kSize);
  centred_text_offset(kSize, row_height);
  spinner(kSize);
  request_repaint(*h.repaint);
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
