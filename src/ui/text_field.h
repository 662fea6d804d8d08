#pragma once
// The program's single-line text field: as tall as its buttons, so that a
// row of fields and buttons lines up; and the helpers of such rows.

#include <string>
#include <string_view>

#include "ui/fonts.h"
#include "usb/classes/usb_class.h"

struct ImFont;

namespace varnokt {

// Text fields are filled with the darkest background, apart from the other
// widgets' fill: push before a field, pop after it.
void push_text_field_fill();
void pop_text_field_fill();

// A field over `text` of the given width (`id` is a "##" id of our own).
// Returns true in the frame in which Enter was pressed in it; the field
// gives up the keyboard focus then.
bool text_field(const char* id, std::string& text, float width, ImFont* font = nullptr, const char* hint = nullptr);

// A label centred on the height of such a row ("Path:", "Export:").
void field_label(std::string_view text, TextStyle style, Rgb color);

// The height of a row of fields and buttons.
inline constexpr float kFieldRowHeight = 26.0f;

// Puts the next item on the current row when `width` still fits there, else
// under it, so that a narrow window keeps every item whole.
void same_row_if_fits(float width);
// The width filled_button gives a button with this text.
float button_width(std::string_view text);

// A label that wraps at the right edge of the region (or of the frame it
// stands in), so that long text stays whole.
void wrapped_label(std::string_view text, TextStyle style, Rgb color, Emphasis emphasis = Emphasis::None);

}  // namespace varnokt
