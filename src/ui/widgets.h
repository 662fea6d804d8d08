#pragma once
// The drawing helpers every panel and tab shares: colours, labels that never
// treat their text as a format, the program's button, key/value grid rows,
// framed groups and the busy spinner.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/fonts.h"
#include "ui/palette.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

ImU32 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);
ImU32 to_color(Rgb c);
// The accent blue rgb(30,136,229) at a straight alpha: the program's
// translucent fills (31, 51, 64, 102, 128).
ImU32 accent_alpha(std::uint8_t alpha);


// A label in a font and colour; the text is drawn as it is, never formatted.
void label(std::string_view text, ImFont* font, Rgb color);
void label(std::string_view text, TextStyle style, Rgb color, Emphasis emphasis = Emphasis::None);

// A label centred horizontally in the current window.
void centred_label(std::string_view text, ImFont* font, Rgb color);

// The program's button: small text, card fill, dim outline, height 26. A
// disabled button is drawn faded and never reports a click. The pointer
// over it lightens its outline; the keyboard focus draws focus_frame.
bool filled_button(std::string_view text, bool enabled);

// Whether the pointer itself rests on the last item. ImGui's IsItemHovered
// also says yes for the keyboard-focused item while the arrow keys lead, and
// here focus and hover look different.
bool pointer_hovers_item();

// Whether the last item has the keyboard focus and it is to be shown: the
// keys moved it there (after a click ImGui hides it until a key moves it).
bool item_shows_keyboard_focus();

// The keyboard focus mark: a 2-point accent outline just inside [min, max],
// so that it never reaches a neighbour or a scroll bar.
void focus_frame(ImVec2 min, ImVec2 max, float rounding);

// A grid of labels. Each column is as wide as its widest cell and each row
// as high as its tallest, measured from the cells in the frame that draws
// them, so no cell is ever cut (ImGui's fit-to-content tables take their
// widths from the frame before). Cells are collected, then drawn at once.
struct GridCell {
  std::string text;
  ImFont* font = nullptr;
  Rgb color;
  std::optional<std::string_view> hover;  // shown as an explanation while hovered
  std::string record_key;                 // also recorded under this key (test hook)
};

class Grid {
 public:
  // `spacing`: the room between two columns and between two rows.
  Grid(std::string id, ImVec2 spacing);
  void add(GridCell cell);
  void end_row();
  // Draws the grid at the cursor as one item; the cell at row r, column c
  // is recorded under grid_cell_key(id, r, c).
  void draw() const;

 private:
  std::string id_;
  ImVec2 spacing_;
  std::vector<std::vector<GridCell>> rows_{1};
};

std::string grid_cell_key(std::string_view grid_id, std::size_t row, std::size_t column);

// One row of a two-column grid: a grey strong key, a light monospace value.
void key_value_label(Grid& grid, std::string_view key, std::string_view value);

// While the last item is hovered, shows `text` as a small, wrapped tooltip.
void explanation_tooltip(std::string_view text);

// A frame: fill, rounding and inner margins around a group of widgets.
struct FrameStyle {
  Rgb fill;
  float rounding = 0.0f;
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  ImU32 fill_override = 0;  // used instead of `fill` when set (translucent fills)
  bool full_width = false;  // the fill reaches the right edge of the region
};
// Frames nest: each keeps its own draw-list splitter.
void begin_frame(const FrameStyle& style);
void end_frame();
// The width left for content on the current row inside the innermost frame.
float frame_available_width();

// A badge: a small rounded card holding one label in the small text style.
void badge(std::string_view text, Rgb color);

// A horizontal row whose items are centred on `height`.
void centred_text_offset(float item_height, float row_height);

// The height of one line of `font`, or of the current font when it is null.
float font_height(ImFont* font);

// Places the next item, `item_height` high, centred on the row that begins
// at `row_top` (window coordinates) and is `row_height` high.
void centre_in_row(float row_top, float row_height, float item_height);

// A label beside the last item, its text centred on the row that begins at
// `row_top` (window coordinates) and is `row_height` high: a button's row,
// whose text baseline ImGui would otherwise put at the button's padding.
void label_in_row(float row_top, float row_height, std::string_view text, ImFont* font, Rgb color);

// The busy spinner; asks for another frame while drawn.
void spinner(float size = 0.0f);

// Vertical space.
void space(float points);

// A horizontal line with `spacing` points of room in all, half above it.
void separator(float spacing = 6.0f);

// Test hooks: while recording is on, the widgets named here remember the
// rectangle of their last drawing under a stable key.
void set_rect_recording(bool on);
void record_last_item(std::string_view key);
bool rect_recording();
std::optional<ImRect> recorded_rect(std::string_view key);
// The clip rectangle the item was drawn under: what of it shows.
std::optional<ImRect> recorded_clip_rect(std::string_view key);

}  // namespace varnokt
