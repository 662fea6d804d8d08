#include "ui/log_panel.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "ui/widgets.h"

namespace varnokt {
namespace {

// What the panel knows of each entry, worked out once as it arrives: where
// it ends in the list, from the sizes ImGui gives its text and hint line, and
// its colour and hint. The log only grows between clears, so a frame measures
// the lines pushed since the last one and then copies and draws only the
// lines in view. The panel keeps no copy of the text: five bytes per entry.
struct Hint {
  std::string_view text;
  ImVec2 size;
};

// An entry's colour in the low three bits, 1 + its slot in the hint list
// above them (0: no hint). The hint table has far fewer rows than 31.
using EntryStyle = std::uint8_t;
constexpr unsigned kColourBits = 3;

struct PanelLayout {
  std::uint64_t generation = 0;
  const ImFont* font = nullptr;  // what the layout was measured with
  const ImFont* hint_font = nullptr;
  float spacing = 0.0f;
  std::vector<float> bottom;  // of each entry, its item spacing included
  std::vector<EntryStyle> style;
  double height = 0.0;  // the running total, summed exactly
  float width = 0.0f;   // of the widest line drawn
  std::vector<Hint> hints;  // each hint text met, measured once
};

PanelLayout& layout() {
  static auto* p = new PanelLayout;  // UI thread only; never torn down
  return *p;
}

// Lines copied per lock while a long log is first measured, so that a job
// pushing lines never waits long.
constexpr std::size_t kMeasureChunk = 4096;

void start_layout(PanelLayout& p, std::uint64_t generation, const ImFont* font, const ImFont* hint_font,
                  float spacing) {
  p.generation = generation;
  p.font = font;
  p.hint_font = hint_font;
  p.spacing = spacing;
  std::vector<float>().swap(p.bottom);  // a cleared log frees the layout too
  std::vector<EntryStyle>().swap(p.style);
  p.height = 0.0;
  p.width = 0.0f;
}

ImVec2 text_size(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()); }

// The hint's slot in the layout's list, measuring it when first met.
std::size_t hint_slot(PanelLayout& p, std::string_view hint, ImFont* hint_font) {
  for (std::size_t i = 0; i < p.hints.size(); ++i)
    if (p.hints[i].text.data() == hint.data()) return i;
  ImGui::PushFont(hint_font);
  p.hints.push_back({hint, text_size(hint)});
  ImGui::PopFont();
  return p.hints.size() - 1;
}

LogColor entry_colour(EntryStyle s) { return static_cast<LogColor>(s & ((1u << kColourBits) - 1)); }

std::optional<Hint> entry_hint(const PanelLayout& p, EntryStyle s) {
  const unsigned slot = s >> kColourBits;
  if (slot == 0) return std::nullopt;
  return p.hints[slot - 1];
}

// Measures the entries the layout has not seen yet. Called with the line
// font pushed.
void catch_up(PanelLayout& p, const SharedLog& log, ImFont* font, ImFont* hint_font, float spacing) {
  if (p.font != font || p.hint_font != hint_font || p.spacing != spacing) {
    start_layout(p, p.generation, font, hint_font, spacing);
    p.hints.clear();
  }
  for (;;) {
    const LogSlice slice = log_slice(log, p.bottom.size(), kMeasureChunk);
    if (slice.generation != p.generation) {
      const bool fetched_elsewhere = !p.bottom.empty();
      start_layout(p, slice.generation, font, hint_font, spacing);
      if (fetched_elsewhere) continue;
    }
    for (const std::string& line : slice.lines) {
      const ImVec2 size = text_size(line);
      double h = size.y + spacing;
      float w = size.x;
      auto style = static_cast<unsigned>(log_line_color(line));
      if (const auto hint = log_hint(line)) {
        const std::size_t slot = hint_slot(p, *hint, hint_font);
        IM_ASSERT(slot + 1 < (1u << (8 - kColourBits)));
        style |= static_cast<unsigned>(slot + 1) << kColourBits;
        h += p.hints[slot].size.y + spacing;
        w = std::max(w, p.hints[slot].size.x);
      }
      p.height += h;
      p.width = std::max(p.width, w);
      p.bottom.push_back(static_cast<float>(p.height));
      p.style.push_back(static_cast<EntryStyle>(style));
    }
    if (p.bottom.size() >= slice.total || slice.lines.empty()) return;
  }
}

float entry_top(const PanelLayout& p, std::size_t i) { return i == 0 ? 0.0f : p.bottom[i - 1]; }

// The entries in view, drawn at their place in the list.
void draw_entries(const SharedLog& log, const PanelLayout& p, ImFont* font, ImFont* hint_font) {
  const float view_top = ImGui::GetScrollY();
  const float view_bottom = view_top + ImGui::GetWindowHeight();
  // First entry ending below the top of the view; last one starting above its bottom.
  const auto first = static_cast<std::size_t>(std::upper_bound(p.bottom.begin(), p.bottom.end(), view_top) -
                                              p.bottom.begin());
  const auto end = std::min(
      p.bottom.size(),
      static_cast<std::size_t>(std::lower_bound(p.bottom.begin() + static_cast<std::ptrdiff_t>(first), p.bottom.end(),
                                                view_bottom) -
                               p.bottom.begin()) +
          1);
  if (first >= end) return;
  const LogSlice slice = log_slice(log, first, end - first);
  if (slice.generation != p.generation) return;  // cleared since it was measured: the next frame redoes it
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + entry_top(p, first));
  const bool recording = rect_recording();
  for (std::size_t k = 0; k < slice.lines.size(); ++k) {
    const EntryStyle style = p.style[first + k];
    label(slice.lines[k], font, log_color_rgb(entry_colour(style)));
    if (recording) record_last_item(fmt::format("log_entry:{}", first + k));
    if (const auto hint = entry_hint(p, style)) {
      label(hint->text, hint_font, palette::kTeal);
      if (recording) record_last_item(fmt::format("log_hint:{}", first + k));
    }
  }
}

// The view's height and scroll bars for content of this size. A horizontal
// scroll bar takes its height from the view, so wide content asks for that
// much more; where that passes the greatest height, the lines no longer fit
// and the vertical bar must show, which ImGui (comparing the content with
// the view's whole height) would leave out.
struct ViewSize {
  float height = 1.0f;
  ImGuiWindowFlags flags = ImGuiWindowFlags_HorizontalScrollbar;
};

ViewSize view_size(float content_width, float content_height, float width, float max_height, float scrollbar) {
  const auto tall_with = [&](bool wide) { return content_height + (wide ? scrollbar : 0.0f) > max_height; };
  bool wide = content_width > width;
  const bool tall = tall_with(wide);
  wide = content_width > width - (tall ? scrollbar : 0.0f);
  ViewSize v;
  v.height = std::max(1.0f, std::min(content_height + (wide ? scrollbar : 0.0f), max_height));
  if (wide && tall_with(true)) v.flags |= ImGuiWindowFlags_AlwaysVerticalScrollbar;
  return v;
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
  ImFont* small = text_font(TextStyle::Small);
  ImFont* italic = text_font(TextStyle::Small, Emphasis::Italic);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  PanelLayout& p = layout();
  ImGui::PushFont(small);
  const float line_height = ImGui::GetTextLineHeight();
  catch_up(p, log, small, italic, spacing);
  ImGui::PopFont();

  const FrameStyle frame{palette::kInnerBoxFill, 4.0f, 10.0f, 10.0f, 8.0f, 8.0f, 0, true};
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  begin_frame(frame);
  const float content_height = p.bottom.empty() ? line_height : p.bottom.back() - spacing;
  const float max_height = std::max(0.0f, avail.y - frame.top - frame.bottom - 4.0f);
  const float width = std::max(1.0f, avail.x - frame.left - frame.right);
  const ViewSize view = view_size(p.width, content_height, width, max_height, ImGui::GetStyle().ScrollbarSize);
  if (ImGui::BeginChild("##log_lines", ImVec2(width, view.height), false, view.flags)) {
    if (p.bottom.empty()) {
      label("Run an operation above", small, palette::kDim);
    } else {
      const bool at_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
      const ImVec2 origin = ImGui::GetCursorPos();
      draw_entries(log, p, small, italic);
      // The whole list's size, so that the scroll bars span it.
      ImGui::SetCursorPos(ImVec2(origin.x, origin.y + content_height));
      ImGui::Dummy(ImVec2(p.width, 0.0f));
      if (at_bottom) ImGui::SetScrollHereY(1.0f);
    }
  }
  ImGui::EndChild();
  end_frame();
  record_last_item("log_panel");
}

}  // namespace varnokt
