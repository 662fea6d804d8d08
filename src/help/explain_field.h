#pragma once
// One explained key and value pair of a grid (see field_explanations.h).

#include <optional>
#include <string>
#include <string_view>

#include "ui/widgets.h"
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

// Adds one pair to `grid`: a small grey key label that shows its
// explanation on hover (known keys only), then a monospace value label,
// recorded as "field_key:{key}" and "field_value:{key}".
void explain_field(Grid& grid, std::string_view key, std::string_view value);

}  // namespace varnokt
