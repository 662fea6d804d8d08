#include "ui/log_panel.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/platform.h"
#include "ui/next_frame.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// What the panel knows of each entry: its height, from the sizes ImGui gives
// its text and hint line, and its colour and hint. The log only grows
// between clears, and a long one (a loaded session) is far too much to
// measure in one frame: an entry not measured yet counts as one line without
// a hint. Each frame measures the entries in view before it draws them, then
// goes on with the others in order for a few milliseconds, and asks for
// another frame while any are left. The panel keeps no copy of the text:
// five bytes per entry.
struct Hint {
  std::string_view text;
  ImVec2 size;
};

// An entry's colour in the low three bits, 1 + its slot in the hint list
// above them (0: no hint). The hint table has far fewer rows than 31.
using EntryStyle = std::uint8_t;
constexpr unsigned kColourBits = 3;

// Entries are summed in blocks, so that finding the entry at a height and
// changing an entry's height cost a block, not the whole log.
constexpr std::size_t kBlock = 256;

struct PanelLayout {
  std::uint64_t generation = 0;
  const ImFont* font = nullptr;  // what the layout was measured with
  const ImFont* hint_font = nullptr;
  float spacing = 0.0f;
  float guess = 0.0f;          // the height of an entry not measured yet
  std::vector<float> height;   // of each entry, its item spacing included; 0: not measured
  std::vector<EntryStyle> style;
  std::vector<double> block_height;  // sum of each block's heights, guesses included
  std::vector<double> block_top;     // the blocks' running sums, before each block
  bool tops_stale = true;
  std::size_t next_unmeasured = 0;  // every entry before it is measured
  float width = 0.0f;               // of the widest entry measured
  std::vector<Hint> hints;          // each hint text met, measured once
};

PanelLayout& layout() {
  static auto* p = new PanelLayout;  // UI thread only; never torn down
  return *p;
}

// Lines copied per lock while entries are measured, so that a job pushing
// lines never waits long.
constexpr std::size_t kMeasureChunk = 1024;
// What a frame spends on entries out of view.
constexpr auto kMeasureBudget = std::chrono::milliseconds(6);

void start_layout(PanelLayout& p, std::uint64_t generation, const ImFont* font, const ImFont* hint_font,
                  float spacing, float guess) {
  p.generation = generation;
  p.font = font;
  p.hint_font = hint_font;
  p.spacing = spacing;
  p.guess = guess;
  std::vector<float>().swap(p.height);  // a cleared log frees the layout too
  std::vector<EntryStyle>().swap(p.style);
  std::vector<double>().swap(p.block_height);
  std::vector<double>().swap(p.block_top);
  p.tops_stale = true;
  p.next_unmeasured = 0;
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

bool measured(const PanelLayout& p, std::size_t i) { return p.height[i] > 0.0f; }
float entry_height(const PanelLayout& p, std::size_t i) { return measured(p, i) ? p.height[i] : p.guess; }

// Takes in the entries pushed since the last frame, not measured yet.
void follow_log(PanelLayout& p, const SharedLog& log, ImFont* font, ImFont* hint_font, float spacing) {
  const float guess = font->FontSize + spacing;
  if (p.font != font || p.hint_font != hint_font || p.spacing != spacing || p.guess != guess) {
    start_layout(p, p.generation, font, hint_font, spacing, guess);
    p.hints.clear();
  }
  const LogSlice size = log_slice(log, 0, 0);
  if (size.generation != p.generation || size.total < p.height.size())
    start_layout(p, size.generation, font, hint_font, spacing, guess);
  if (size.total == p.height.size()) return;
  const std::size_t old_total = p.height.size();
  p.height.resize(size.total, 0.0f);
  p.style.resize(size.total, 0);
  p.block_height.resize((size.total + kBlock - 1) / kBlock, 0.0);
  // The last block may have grown, and the new ones hold only guesses.
  for (std::size_t b = old_total / kBlock; b < p.block_height.size(); ++b) {
    double sum = 0.0;
    for (std::size_t i = b * kBlock; i < std::min(size.total, (b + 1) * kBlock); ++i) sum += entry_height(p, i);
    p.block_height[b] = sum;
  }
  p.tops_stale = true;
}

// Measures these lines, entries first..first + lines.size(). Called with the
// line font pushed.
void measure(PanelLayout& p, std::size_t first, const std::vector<std::string>& lines, ImFont* hint_font) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::size_t i = first + k;
    if (i >= p.height.size() || measured(p, i)) continue;
    const std::string& line = lines[k];
    const ImVec2 size = text_size(line);
    float h = size.y + p.spacing;
    float w = size.x;
    auto style = static_cast<unsigned>(log_line_color(line));
    if (const auto hint = log_hint(line)) {
      const std::size_t slot = hint_slot(p, *hint, hint_font);
      IM_ASSERT(slot + 1 < (1u << (8 - kColourBits)));
      style |= static_cast<unsigned>(slot + 1) << kColourBits;
      h += p.hints[slot].size.y + p.spacing;
      w = std::max(w, p.hints[slot].size.x);
    }
    p.block_height[i / kBlock] += static_cast<double>(h) - p.guess;
    p.height[i] = h;
    p.style[i] = static_cast<EntryStyle>(style);
    p.width = std::max(p.width, w);
    p.tops_stale = true;
  }
}

void advance_unmeasured(PanelLayout& p) {
  while (p.next_unmeasured < p.height.size() && measured(p, p.next_unmeasured)) ++p.next_unmeasured;
}

// Measures entries in log order for the frame's budget (always one chunk, so
// that what a job pushes between two frames is measured at once).
void measure_in_order(PanelLayout& p, const SharedLog& log, ImFont* hint_font) {
  const auto start = platform::monotonic_now();
  for (;;) {
    advance_unmeasured(p);
    if (p.next_unmeasured >= p.height.size()) return;
    const LogSlice slice = log_slice(log, p.next_unmeasured, kMeasureChunk);
    if (slice.generation != p.generation || slice.lines.empty()) return;  // cleared: the next frame starts over
    measure(p, p.next_unmeasured, slice.lines, hint_font);
    if (platform::monotonic_now() - start >= kMeasureBudget) return;
  }
}

void update_tops(PanelLayout& p) {
  if (!p.tops_stale) return;
  p.block_top.resize(p.block_height.size() + 1);
  double sum = 0.0;
  for (std::size_t b = 0; b < p.block_height.size(); ++b) {
    p.block_top[b] = sum;
    sum += p.block_height[b];
  }
  p.block_top[p.block_height.size()] = sum;
  p.tops_stale = false;
}

double total_height(PanelLayout& p) {
  update_tops(p);
  return p.block_top.empty() ? 0.0 : p.block_top.back();
}

// The first entry that ends below `y`, and where it begins.
std::pair<std::size_t, double> entry_at(PanelLayout& p, double y) {
  update_tops(p);
  const std::size_t blocks = p.block_height.size();
  // The last block that begins at or above y.
  std::size_t b = static_cast<std::size_t>(
      std::upper_bound(p.block_top.begin(), p.block_top.begin() + static_cast<std::ptrdiff_t>(blocks), y) -
      p.block_top.begin());
  b = b == 0 ? 0 : b - 1;
  double top = p.block_top[b];
  std::size_t i = b * kBlock;
  for (; i < p.height.size(); ++i) {
    const double h = entry_height(p, i);
    if (top + h > y) break;
    top += h;
  }
  return {i, top};
}

void draw_lines(PanelLayout& p, std::size_t first, double top, const std::vector<std::string>& lines, ImFont* font,
                ImFont* hint_font) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + static_cast<float>(top));
  const bool recording = rect_recording();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const EntryStyle style = p.style[first + k];
    label(lines[k], font, log_color_rgb(entry_colour(style)));
    if (recording) record_last_item(fmt::format("log_entry:{}", first + k));
    if (const auto hint = entry_hint(p, style)) {
      label(hint->text, hint_font, palette::kTeal);
      if (recording) record_last_item(fmt::format("log_hint:{}", first + k));
    }
  }
}

// The entries in view, the list from `view_top` on, measured if they are not
// yet, then drawn at their place in the list moved down by `shift`. Lines a
// job pushed since follow_log have no place in the layout yet, and wait for
// the next frame.
void draw_entries_in_view(const SharedLog& log, PanelLayout& p, ImFont* font, ImFont* hint_font, double view_top,
                          double view_height, double shift) {
  const double view_bottom = view_top + view_height;
  const auto [first, top] = entry_at(p, view_top);
  if (first >= p.height.size()) return;
  // Measuring entries in view leaves those above them in place.
  std::size_t end = first;
  std::vector<std::string> lines;
  for (double bottom = top; end < p.height.size() && bottom < view_bottom;) {
    const std::size_t wanted = static_cast<std::size_t>((view_bottom - bottom) / p.guess) + 1;
    LogSlice slice = log_slice(log, end, std::min(wanted, p.height.size() - end));
    if (slice.generation != p.generation || slice.lines.empty()) return;  // cleared: the next frame redoes it
    measure(p, end, slice.lines, hint_font);
    for (std::string& line : slice.lines) {
      if (bottom >= view_bottom) break;
      bottom += p.height[end++];
      lines.push_back(std::move(line));
    }
  }
  draw_lines(p, first, top + shift, lines, font, hint_font);
}

// Stuck to the end: the last entries, measured first, end at the view's
// bottom in this very frame. The scroll position ImGui holds lags a frame
// behind the list's height, which grows while the entries above are still
// being measured; placing the last entries by the view keeps them in sight.
// False when the list is no taller than the view (it is drawn from the top).
bool draw_last_entries(const SharedLog& log, PanelLayout& p, ImFont* font, ImFont* hint_font, double view_height) {
  if (total_height(p) - p.spacing <= view_height) return false;
  const double room = view_height + p.spacing;
  std::size_t first = p.height.size();
  double sum = 0.0;
  std::vector<std::string> lines;  // last first
  while (first > 0 && sum < room) {
    const auto wanted = std::max<std::size_t>(1, static_cast<std::size_t>((room - sum) / p.guess) + 1);
    const std::size_t start = first - std::min(first, wanted);
    LogSlice slice = log_slice(log, start, first - start);
    if (slice.generation != p.generation || slice.lines.size() != first - start) return true;  // cleared meanwhile
    measure(p, start, slice.lines, hint_font);
    for (std::size_t k = slice.lines.size(); k-- > 0 && sum < room;) {
      --first;
      sum += p.height[first];
      lines.push_back(std::move(slice.lines[k]));
    }
  }
  std::reverse(lines.begin(), lines.end());
  draw_lines(p, first, ImGui::GetScrollY() + room - sum, lines, font, hint_font);
  return true;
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

void draw_log_panel(const SharedLog& log) { draw_log_panel(log, {}); }

void draw_log_panel(const SharedLog& log, const std::function<void()>& after_sync) {
  ImFont* small = text_font(TextStyle::Small);
  ImFont* italic = text_font(TextStyle::Small, Emphasis::Italic);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  PanelLayout& p = layout();
  ImGui::PushFont(small);
  const float line_height = ImGui::GetTextLineHeight();
  follow_log(p, log, small, italic, spacing);
  measure_in_order(p, log, italic);
  ImGui::PopFont();
  if (after_sync) after_sync();

  const FrameStyle frame{palette::kInnerBoxFill, 4.0f, 10.0f, 10.0f, 8.0f, 8.0f, 0, true};
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  begin_frame(frame);
  const bool empty = p.height.empty();
  const auto content_height = [&] { return empty ? line_height : static_cast<float>(total_height(p)) - spacing; };
  const float max_height = std::max(0.0f, avail.y - frame.top - frame.bottom - 4.0f);
  const float width = std::max(1.0f, avail.x - frame.left - frame.right);
  const ViewSize view = view_size(p.width, content_height(), width, max_height, ImGui::GetStyle().ScrollbarSize);
  if (ImGui::BeginChild("##log_lines", ImVec2(width, view.height), false, view.flags)) {
    ImGuiStorage* storage = ImGui::GetStateStorage();  // the view's own
    const ImGuiID list_height_id = ImGui::GetID("##list_height");
    if (empty) {
      label("Run an operation above", small, palette::kDim);
    } else {
      const float scroll = ImGui::GetScrollY();
      const float view_height = ImGui::GetCurrentWindow()->InnerRect.GetHeight();
      // Whether the view was at the list's end. ImGui takes the end from how
      // far the last frame drew; in the frame in which a Load replaced a long
      // log, the new last entries were drawn at the old scroll position, below
      // the new list's end (its heights mostly guesses yet, it is shorter).
      // So the list's own height in that frame is kept as well.
      const float list_max = std::max(0.0f, storage->GetFloat(list_height_id, FLT_MAX) - view_height);
      const bool at_bottom = scroll >= std::min(ImGui::GetScrollMaxY(), list_max) - 1.0f;
      const ImVec2 origin = ImGui::GetCursorPos();
      ImGui::PushFont(small);
      if (!at_bottom)
        draw_entries_in_view(log, p, small, italic, scroll, view_height, 0.0);
      else if (!draw_last_entries(log, p, small, italic, view_height))
        // The list fits: drawn from the view's top, also in a frame in which
        // the view still lies past the list's end.
        draw_entries_in_view(log, p, small, italic, 0.0, view_height, scroll);
      ImGui::PopFont();
      // The whole list's size, so that the scroll bars span it.
      ImGui::SetCursorPos(ImVec2(origin.x, origin.y + content_height()));
      ImGui::Dummy(ImVec2(p.width, 0.0f));
      // Stuck to the end, the next frame's view ends where the list does.
      // (SetScrollHereY aims an item spacing lower, which only ImGui's clamp
      // to its end takes back; where that end lies lower, as after a Load,
      // the view would stay that far past the list.)
      if (at_bottom)
        ImGui::SetScrollFromPosY(origin.y + content_height() - scroll, 1.0f);
    }
    storage->SetFloat(list_height_id, content_height());
  }
  ImGui::EndChild();
  end_frame();
  record_last_item("log_panel");
  advance_unmeasured(p);
  if (p.next_unmeasured < p.height.size()) want_next_frame();
}

}  // namespace varnokt
