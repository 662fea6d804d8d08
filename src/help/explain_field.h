#pragma once
// Drawing of one explained key and value pair (see field_explanations.h),
// and the hover text that the Tree tab uses for its explanations.

#include <optional>
#include <string>
#include <string_view>

#include "usb/classes/usb_class.h"

namespace varnokt {

// One key and value pair as explain_field draws it: a small key label in
// `key_color` with `tooltip` on hover (none for an unknown key), then a
// monospace value label in `value_color`. Hovering the value shows nothing.
struct ExplainedField {
  std::string key;
  std::string value;
  Rgb key_color;
  Rgb value_color;
  std::optional<std::string_view> tooltip;
};

ExplainedField explained_field(std::string_view key, std::string_view value);

// A small grey key label that shows its explanation on hover (known keys
// only), then a monospace value label. Inside a table the two labels fill
// the next two cells and the caller starts the next row; elsewhere they
// share a line.
void explain_field(std::string_view key, std::string_view value);

// While the last item is hovered, shows `text` as a small, wrapped tooltip.
void explanation_tooltip(std::string_view text);

}  // namespace varnokt
