#include "ui/log_panel.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/widgets.h"

namespace varnokt {
namespace {

// What the panel knows of each entry, worked out once when the entry is first
// copied: the log only grows between clears, so a long log costs only the
// rows in view per frame.
struct EntryView {
  LogColor color;
  std::optional<std::string_view> hint;
  int text_lines;
};

struct PanelCache {
  LogCopy copy;
  std::vector<EntryView> entries;
  std::vector<float> top;  // y of each entry within the list, plus the total at the end
  float line_height = 0.0f;
  float spacing = 0.0f;
};

PanelCache& cache() {
  static auto* c = new PanelCache;  // UI thread only; never torn down
  return *c;
}

void extend(PanelCache& c, float line_height, float spacing) {
  if (line_height != c.line_height || spacing != c.spacing) {
    c.entries.clear();
    c.line_height = line_height;
    c.spacing = spacing;
  }
  if (c.top.empty()) c.top.push_back(0.0f);
  c.top.resize(c.entries.size() + 1);
  for (std::size_t i = c.entries.size(); i < c.copy.lines.size(); ++i) {
    const std::string& line = c.copy.lines[i];
    EntryView e{log_line_color(line), log_hint(line),
                1 + static_cast<int>(std::count(line.begin(), line.end(), '\n'))};
    const float h = static_cast<float>(e.text_lines) * line_height + spacing +
                    (e.hint ? line_height + spacing : 0.0f);
    c.entries.push_back(e);
    c.top.push_back(c.top.back() + h);
  }
}

}  // namespace

Rgb log_color_rgb(LogColor c) {
  switch (c) {
    case LogColor::Heading: return palette::kLightBlue;
    case LogColor::Success: return palette::kGreen;
    case LogColor::Error: return palette::kRed;
    case LogColor::Warning: return palette::kOrange;
    case LogColor::Other: break;
  }
  return palette::kValue;
}

void draw_log_panel(const SharedLog& log) {
  PanelCache& c = cache();
  if (update_log_copy(log, c.copy)) {
    c.entries.clear();
    c.top.clear();
  }
  ImFont* small = text_font(TextStyle::Small);
  ImFont* italic = text_font(TextStyle::Small, Emphasis::Italic);
  ImGui::PushFont(small);
  const float line_height = ImGui::GetTextLineHeight();
  ImGui::PopFont();
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  extend(c, line_height, spacing);

  const FrameStyle frame{palette::kInnerBoxFill, 4.0f, 10.0f, 10.0f, 8.0f, 8.0f, 0, true};
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  begin_frame(frame);
  const float content_height = c.entries.empty() ? line_height : c.top.back() - spacing;
  const float max_height = std::max(0.0f, avail.y - frame.top - frame.bottom - 4.0f);
  const float width = std::max(1.0f, avail.x - frame.left - frame.right);
  const float height = std::max(1.0f, std::min(content_height, max_height));
  if (ImGui::BeginChild("##log_lines", ImVec2(width, height), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    if (c.entries.empty()) {
      label("Run an operation above", small, palette::kDim);
    } else {
      const bool at_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
      const float view_top = ImGui::GetScrollY();
      const float view_bottom = view_top + ImGui::GetWindowHeight();
      // First entry whose bottom is below the top of the view.
      const auto first = static_cast<std::size_t>(
          std::upper_bound(c.top.begin() + 1, c.top.end(), view_top) - (c.top.begin() + 1));
      const float origin = ImGui::GetCursorPosY();
      ImGui::SetCursorPosY(origin + c.top[first]);
      for (std::size_t i = first; i < c.entries.size() && c.top[i] < view_bottom; ++i) {
        const std::string& line = c.copy.lines[i];
        label(line, small, log_color_rgb(c.entries[i].color));
        if (c.entries[i].hint) label(*c.entries[i].hint, italic, palette::kTeal);
      }
      ImGui::SetCursorPosY(origin + c.top.back() - spacing);
      ImGui::Dummy(ImVec2(0.0f, 0.0f));
      if (at_bottom) ImGui::SetScrollHereY(1.0f);
    }
  }
  ImGui::EndChild();
  end_frame();
  record_last_item("log_panel");
}

}  // namespace varnokt
