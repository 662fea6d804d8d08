#pragma once
// The program's single-line text field: as tall as its buttons, so that a
// row of fields and buttons lines up.

#include <string>
#include <string_view>

#include "ui/fonts.h"
#include "usb/classes/usb_class.h"

struct ImFont;

namespace varnokt {

// A field over `text` of the given width (`id` is a "##" id of our own).
// Returns true in the frame in which Enter was pressed in it; the field
// gives up the keyboard focus then.
bool text_field(const char* id, std::string& text, float width, ImFont* font = nullptr, const char* hint = nullptr);

// A label centred on the height of such a row ("Path:", "Export:").
void field_label(std::string_view text, TextStyle style, Rgb color);

// The height of a row of fields and buttons.
inline constexpr float kFieldRowHeight = 26.0f;

}  // namespace varnokt
