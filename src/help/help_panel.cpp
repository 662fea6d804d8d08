#include "help/help_panel.h"

#include <algorithm>
#include <optional>

#include "ui/spacing.h"
#include "ui/widgets.h"
#include "help/help_texts.h"

namespace varnokt {
namespace {

// The screen x at which the current window wraps text: the wrap position
// pushed by the caller, the window's right edge for 0, none when wrapping
// is off.
std::optional<float> wrap_screen_x() {
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  const float pos = w->DC.TextWrapPos;
  if (pos < 0.0f) return std::nullopt;
  if (pos == 0.0f) return w->WorkRect.Max.x;
  return pos + w->Pos.x - w->Scroll.x;
}

// Wraps the current window's text at a screen x, never past its work area.
void push_wrap_at(float screen_x) {
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  const float x = std::min(screen_x, w->WorkRect.Max.x);
  ImGui::PushTextWrapPos(std::max(1.0f, x - w->Pos.x + w->Scroll.x));
}

// A frame whose text wraps inside its right margin.
void begin_wrapped_frame(const FrameStyle& style) {
  const std::optional<float> outer = wrap_screen_x();
  begin_frame(style);
  push_wrap_at(outer.value_or(ImGui::GetCurrentWindow()->WorkRect.Max.x) - style.right);
}

void end_wrapped_frame() {
  ImGui::PopTextWrapPos();
  end_frame();
}

void small_text(std::string_view text, Rgb color, Emphasis emphasis = Emphasis::None) {
  label(text, TextStyle::Small, color, emphasis);
}

void section_break() {
  vertical_space(10.0f);
  separator(6.0f);
  vertical_space(6.0f);
}

void draw_device_type_help(const HelpPanel& panel) {
  small_text(panel.device_type_title, palette::kLightBlue, Emphasis::Strong);
  vertical_space(4.0f);
  small_text(panel.device_type_text, palette::kValue);
}

void draw_tab_help(const HelpPanel& panel) {
  small_text(panel.tab_title, palette::kText, Emphasis::Strong);
  vertical_space(4.0f);
  small_text(panel.tab_text, palette::kValue);
}

void draw_tip_row(const QuickTip& tip) {
  small_text(kTipMarker, palette::kTeal);
  same_line_space(2.0f);
  ImGui::BeginGroup();
  small_text(tip.title, palette::kTeal, Emphasis::Strong);
  small_text(tip.text, palette::kSecondary);
  ImGui::EndGroup();
}

void draw_quick_reference(const HelpPanel& panel) {
  begin_wrapped_frame({palette::kAccent, 6.0f, 10.0f, 10.0f, 8.0f, 8.0f, accent_alpha(31)});
  draw_device_type_help(panel);
  end_wrapped_frame();
  record_last_item("help_device_type");

  section_break();
  begin_wrapped_frame({palette::kPanelFill, 6.0f, 10.0f, 10.0f, 8.0f, 8.0f});
  draw_tab_help(panel);
  end_wrapped_frame();
  record_last_item("help_tab");

  section_break();
  small_text(kQuickReferenceTitle, palette::kSecondary, Emphasis::Strong);
  vertical_space(4.0f + 4.0f);  // after the title, and before the tips
  for (std::size_t i = 0; i < panel.tips.size(); ++i) {
    if (i > 0) vertical_space(4.0f);
    begin_wrapped_frame({palette::kInnerBoxFill, 4.0f, 8.0f, 8.0f, 5.0f, 5.0f});
    draw_tip_row(panel.tips[i]);
    end_wrapped_frame();
  }

  section_break();
  small_text(kGeneralTipTitle, palette::kSecondary, Emphasis::Strong);
  small_text(kGeneralTipText, palette::kDim);
  record_last_item("help_general_tip");
}

}  // namespace

void draw_help_panel(Tab tab, std::string_view class_name) {
  const HelpPanel panel = help_panel(class_name, tab);
  // The scroll area is a window of its own: the caller's wrap position is
  // carried into it, and it ends there, so that its bar sits at that edge.
  const std::optional<float> wrap_x = wrap_screen_x();
  const float width = wrap_x ? std::max(1.0f, *wrap_x - ImGui::GetCursorScreenPos().x) : 0.0f;
  if (ImGui::BeginChild("##help_scroll", ImVec2(width, 0.0f), false)) {
    push_wrap_at(wrap_x.value_or(ImGui::GetCurrentWindow()->WorkRect.Max.x));
    draw_quick_reference(panel);
    ImGui::PopTextWrapPos();
  }
  ImGui::EndChild();
}

}  // namespace varnokt
