/*
 * Implements the shared drawing helpers on ImGui's immediate-mode calls. Labels and buttons push a
 * font and style colours around one ImGui item and pop them in reverse order. Grid gathers cells
 * through add and end_row, then measures and places them in draw, within the same frame.
 * begin_frame and end_frame must pair: they share a stack of open frames, draw the content on the
 * upper channel of a draw-list splitter and fill the lower one once the group's size is known. A
 * separate recorder, switched by set_rect_recording, keeps the rectangles of the items named by
 * record_last_item.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

namespace varnokt {

// Alpha is always 255: these colours are opaque.
ImU32 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return IM_COL32(r, g, b, 255); }
ImU32 to_color(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }
// The same blue as palette::kAccent, with only the alpha varying.
ImU32 accent_alpha(std::uint8_t alpha) { return IM_COL32(30, 136, 229, alpha); }

// A null font keeps the current one; the text is drawn between the view's two ends, so it needs no
// terminator and is never read as a format.
void label(std::string_view text, ImFont* font, Rgb color) {
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, to_color(color));
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
  if (font) ImGui::PopFont();
}

void label(std::string_view text, TextStyle style, Rgb color, Emphasis emphasis) {
  label(text, text_font(style, emphasis), color);
}

void centred_label(std::string_view text, ImFont* font, Rgb color) {
  if (font) ImGui::PushFont(font);
  // The width is measured in the label's own font. Example: a window 400 wide and text 100 wide
  // give x 150; text wider than the window starts at 0.
  const float w = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
  if (font) ImGui::PopFont();
  ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - w) * 0.5f));
  label(text, font, color);
}

bool filled_button(std::string_view text, bool enabled) {
  ImFont* font = text_font(TextStyle::Small);
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, to_color(palette::kText));
  // One fill in every state: hover and press show in the outline only.
  for (ImGuiCol col : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
    ImGui::PushStyleColor(col, to_color(palette::kCardFill));
  ImGui::PushStyleColor(ImGuiCol_Border, to_color(palette::kDim));
  // ImGui's own focus frame, outside the button, would cover its neighbours;
  // focus_frame below marks it instead.
  ImGui::PushStyleColor(ImGuiCol_NavHighlight, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  if (!enabled) ImGui::BeginDisabled();
  // Button takes a null-terminated label, so the view is copied into a string.
  const std::string label_text(text);
  // true hides anything after "##", as Button does, so the size matches the text shown.
  const ImVec2 text_size = ImGui::CalcTextSize(label_text.c_str(), nullptr, true);
  const ImGuiStyle& style = ImGui::GetStyle();
  // At least 26 high, the field row height; only a taller font makes the button grow.
  const float height = std::max(26.0f, text_size.y + style.FramePadding.y * 2);
  const bool clicked = ImGui::Button(label_text.c_str(), ImVec2(0.0f, height));
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  // The hover outline is drawn over the dim border once the item exists, because its rectangle is
  // known only then.
  if (enabled && (pointer_hovers_item() || ImGui::IsItemActive()))
    ImGui::GetWindowDrawList()->AddRect(min, max, to_color(palette::kSecondary), style.FrameRounding, 0, 1.0f);
  if (enabled && item_shows_keyboard_focus()) focus_frame(min, max, style.FrameRounding);
  if (!enabled) ImGui::EndDisabled();
  ImGui::PopStyleVar();
  // Six colours: the text, the three button states, the border and the nav highlight.
  ImGui::PopStyleColor(6);
  if (font) ImGui::PopFont();
  // A disabled button returns false whatever Button reported.
  return clicked && enabled;
}

// While keyboard navigation leads, NavDisableMouseHover is set, so a keyboard-focused item does
// not count as hovered.
bool pointer_hovers_item() { return !GImGui->NavDisableMouseHover && ImGui::IsItemHovered(); }

// After mouse use ImGui sets NavDisableHighlight, which hides the mark until a key moves the
// focus.
bool item_shows_keyboard_focus() { return ImGui::IsItemFocused() && !GImGui->NavDisableHighlight; }

void focus_frame(ImVec2 min, ImVec2 max, float rounding) {
  constexpr float kThickness = 2.0f;
  // Example: min (10,10), max (110,36) give a path (11,11)-(109,35); the 2-point line then covers
  // 10 to 12 on the left, all inside the item.
  constexpr float kInset = kThickness * 0.5f;  // the line's middle, so all of it is inside
  ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x + kInset, min.y + kInset), ImVec2(max.x - kInset, max.y - kInset),
                                      to_color(palette::kAccent), rounding, 0, kThickness);
}

Grid::Grid(std::string id, ImVec2 spacing) : id_(std::move(id)), spacing_(spacing) {}

// rows_ starts with one empty row and never shrinks, so back() always exists; cells go into the
// row last opened.
void Grid::add(GridCell cell) { rows_.back().push_back(std::move(cell)); }

// Closes the current row by opening an empty one; a closing end_row leaves that empty row, which
// draw skips.
void Grid::end_row() { rows_.emplace_back(); }

std::string grid_cell_key(std::string_view grid_id, std::size_t row, std::size_t column) {
  // Example: grid "info", row 2, column 1 gives "info:2:1".
  return fmt::format("{}:{}:{}", grid_id, row, column);
}

namespace {

ImVec2 text_size(const GridCell& cell) {
  if (cell.font) ImGui::PushFont(cell.font);
  const ImVec2 size = ImGui::CalcTextSize(cell.text.data(), cell.text.data() + cell.text.size());
  if (cell.font) ImGui::PopFont();
  return size;
}

}  // namespace

void Grid::draw() const {
  // The first pass measures every cell; widths grows as columns appear, so rows may hold different
  // numbers of cells.
  std::vector<float> widths, heights(rows_.size(), 0.0f);
  std::vector<std::vector<ImVec2>> sizes(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r)
    for (std::size_t c = 0; c < rows_[r].size(); ++c) {
      const ImVec2 size = text_size(rows_[r][c]);
      sizes[r].push_back(size);
      if (widths.size() <= c) widths.resize(c + 1, 0.0f);
      widths[c] = std::max(widths[c], size.x);
      heights[r] = std::max(heights[r], size.y);
    }
  // An unended last row holds no cell.
  const std::size_t row_count = rows_.back().empty() ? rows_.size() - 1 : rows_.size();

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  float y = origin.y;
  for (std::size_t r = 0; r < row_count; ++r) {
    float x = origin.x;
    for (std::size_t c = 0; c < rows_[r].size(); ++c) {
      const GridCell& cell = rows_[r][c];
      // Each cell is centred in its row's height, floored to a whole pixel: a 14-high cell in a
      // 17-high row sits floor(1.5) = 1 lower.
      ImGui::SetCursorScreenPos(ImVec2(x, y + IM_FLOOR((heights[r] - sizes[r][c].y) * 0.5f)));
      label(cell.text, cell.font, cell.color);
      // Recording happens only while the recorder is on, under the grid key and, if set, the
      // cell's own key as well.
      if (rect_recording()) {
        record_last_item(grid_cell_key(id_, r, c));
        if (!cell.record_key.empty()) record_last_item(cell.record_key);
      }
      if (cell.hover) explanation_tooltip(*cell.hover);
      // Columns start at the same x in every row, each as wide as its widest cell.
      x += widths[c] + spacing_.x;
    }
    // Row spacing goes only between rows: heights 14 and 16 with spacing 4 give 34 in all.
    y += heights[r] + (r + 1 < row_count ? spacing_.y : 0.0f);
  }
  float width = 0.0f;
  // Example: column widths 50 and 60 with spacing 8 give 50 + 8 + 60 = 118.
  for (std::size_t c = 0; c < widths.size(); ++c) width += widths[c] + (c > 0 ? spacing_.x : 0.0f);
  // The grid as one item: the cursor continues below it.
  ImGui::SetCursorScreenPos(origin);
  // The Dummy at the origin reserves the whole grid, so layout resumes below it.
  ImGui::Dummy(ImVec2(width, y - origin.y));
}

void key_value_label(Grid& grid, std::string_view key, std::string_view value) {
  // Key and value cells carry no hover text and no record key.
  grid.add({std::string(key), text_font(TextStyle::Small, Emphasis::Strong), palette::kSecondary, {}, {}});
  grid.add({std::string(value), text_font(TextStyle::Monospace), palette::kValue, {}, {}});
  grid.end_row();
}

// The explanations are paragraphs: they wrap at this width (in points).
constexpr float kTooltipWrapWidth = 360.0f;

void explanation_tooltip(std::string_view text) {
  // Called after the item it explains, each frame; nothing shows unless that item is hovered.
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(kTooltipWrapWidth);
  label(text, TextStyle::Small, palette::kText);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

namespace {

// One open frame: a copy of its style, the splitter and the screen point where it began.
struct OpenFrame {
  FrameStyle style;
  ImDrawListSplitter splitter;
  ImVec2 start;
};

// Leaked on purpose: frames are only opened by the UI thread, and nothing
// needs it torn down at exit.
// Held by pointer: a splitter owns buffers and must not be moved while open.
std::vector<std::unique_ptr<OpenFrame>>& open_frames() {
  // Created once and never deleted.
  static auto* frames = new std::vector<std::unique_ptr<OpenFrame>>;
  return *frames;
}

}  // namespace

void begin_frame(const FrameStyle& style) {
  auto& frames = open_frames();
  // The vector holds pointers, so growing it never moves an open splitter.
  frames.push_back(std::make_unique<OpenFrame>());
  OpenFrame& f = *frames.back();
  f.style = style;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Channel 0 takes the fill, channel 1 the content; the fill is drawn only at end_frame, once the
  // content's size is known.
  f.splitter.Split(dl, 2);
  f.splitter.SetCurrentChannel(dl, 1);  // content above, fill drawn later below it
  f.start = ImGui::GetCursorScreenPos();
  // The content starts inside the left and top margins.
  ImGui::SetCursorScreenPos(ImVec2(f.start.x + style.left, f.start.y + style.top));
  // The group makes the content one item, so end_frame reads its extent from GetItemRectMax.
  ImGui::BeginGroup();
}

void end_frame() {
  auto& frames = open_frames();
  IM_ASSERT(!frames.empty());
  ImGui::EndGroup();
  OpenFrame& f = *frames.back();
  const ImVec2 content_max = ImGui::GetItemRectMax();
  // With full_width the fill reaches at least the region's right edge, or further if content plus
  // right margin is wider.
  const float right = f.style.full_width ? std::max(content_max.x + f.style.right, ImGui::GetContentRegionMaxAbs().x)
                                         : content_max.x + f.style.right;
  // Example: content ending at (200,80), right 6 and bottom 2 give a fill up to (206,82).
  const ImVec2 max(right, content_max.y + f.style.bottom);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  f.splitter.SetCurrentChannel(dl, 0);
  // A zero override counts as unset, so the opaque fill is used.
  const ImU32 fill = f.style.fill_override ? f.style.fill_override : to_color(f.style.fill);
  dl->AddRectFilled(f.start, max, fill, f.style.rounding);
  // Merging puts channel 0's fill beneath the content drawn earlier on channel 1.
  f.splitter.Merge(dl);
  // The frame as one item: the cursor continues below it.
  ImGui::SetCursorScreenPos(f.start);
  // The Dummy reserves the frame with its margins, so the cursor continues below it.
  ImGui::Dummy(ImVec2(max.x - f.start.x, max.y - f.start.y));
  // The entry is dropped only after its splitter has merged.
  frames.pop_back();
}

void badge(std::string_view text, Rgb color) {
  // Card fill, rounding 3, 6 points left and right, 2 above and below.
  begin_frame({palette::kCardFill, 3.0f, 6.0f, 6.0f, 2.0f, 2.0f});
  label(text, TextStyle::Small, color);
  end_frame();
}

float frame_available_width() {
  const auto& frames = open_frames();
  // Only the innermost frame's right margin is taken off; outside any frame nothing is. Example:
  // 300 available, margin 6 give 294; the result is never negative.
  const float right = frames.empty() ? 0.0f : frames.back()->style.right;
  return std::max(0.0f, ImGui::GetContentRegionAvail().x - right);
}

void spinner(float size) {
  // A size of 0 or less takes the frame height.
  const float s = size > 0.0f ? size : ImGui::GetFrameHeight();
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  // The square is reserved as an item before drawing, so layout continues after the spinner.
  ImGui::Dummy(ImVec2(s, s));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float t = static_cast<float>(ImGui::GetTime());
  const ImVec2 centre(pos.x + s * 0.5f, pos.y + s * 0.5f);
  const float radius = s * 0.4f;
  // The start angle advances 6 radians per second; the arc spans three quarters of a turn in 24
  // segments.
  const float start = t * 6.0f;
  dl->PathArcTo(centre, radius, start, start + IM_PI * 1.5f, 24);
  dl->PathStroke(to_color(palette::kText), 0, 2.0f);
}

// Unlike vertical_space, this places an item, so it also works at the end of a window or group.
void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

void separator(float spacing) {
  // ImGui puts item spacing around every item; the line's own room is
  // what is left of `spacing` after it.
  const float gap = std::max(0.0f, spacing * 0.5f - ImGui::GetStyle().ItemSpacing.y);
  if (gap > 0.0f) space(gap);
  ImGui::Separator();
  if (gap > 0.0f) space(gap);
}

namespace {
struct RecordedItem {
  // The item's rectangle and the draw list's clip rectangle, both read when it was recorded.
  ImRect rect;
  ImRect clip;
};
struct RectRecorder {
  bool on = false;
  std::vector<std::pair<std::string, RecordedItem>> rects;
};
RectRecorder& recorder() {
  // Created once and never deleted, like the open frames.
  static auto* r = new RectRecorder;
  return *r;
}
}  // namespace

void set_rect_recording(bool on) {
  recorder().on = on;
  // Turning recording on or off drops every earlier record.
  recorder().rects.clear();
}

void record_last_item(std::string_view key) {
  auto& r = recorder();
  // Does nothing while recording is off.
  if (!r.on) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const RecordedItem rect{ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()),
                          ImRect(dl->GetClipRectMin(), dl->GetClipRectMax())};
  // A linear search by key: a repeated key overwrites the earlier entry, so the last drawing wins
  // and each key appears once.
  for (auto& [k, v] : r.rects)
    if (k == key) {
      v = rect;
      return;
    }
  r.rects.emplace_back(std::string(key), rect);
}

bool rect_recording() { return recorder().on; }

std::optional<ImRect> recorded_rect(std::string_view key) {
  for (const auto& [k, v] : recorder().rects)
    if (k == key) return v.rect;
  return std::nullopt;
}

std::optional<ImRect> recorded_clip_rect(std::string_view key) {
  for (const auto& [k, v] : recorder().rects)
    if (k == key) return v.clip;
  return std::nullopt;
}

void centred_text_offset(float item_height, float row_height) {
  // Moves the cursor only down, and only when the row is taller. Example: row 26, item 16 move it
  // 5 down.
  if (row_height > item_height) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (row_height - item_height) * 0.5f);
}

// A null font gives the current line height.
float font_height(ImFont* font) { return font ? font->FontSize : ImGui::GetTextLineHeight(); }

void centre_in_row(float row_top, float row_height, float item_height) {
  // Sets the position outright from the row's top, so an item taller than the row starts above it.
  ImGui::SetCursorPosY(row_top + (row_height - item_height) * 0.5f);
}

void label_in_row(float row_top, float row_height, std::string_view text, ImFont* font, Rgb color) {
  ImGui::SameLine();
  // Clearing the line's text baseline offset, which the button's frame padding would otherwise
  // add, leaves the centring below as the only vertical placement.
  ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset = 0.0f;
  centre_in_row(row_top, row_height, font_height(font));
  label(text, font, color);
}

}  // namespace varnokt
