#pragma once
// Plain-English explanations of the keys of the Tree tab's summary and
// configuration grids, shown when the user hovers a key.

#include <optional>
#include <string>
#include <string_view>

#include "usb/classes/usb_class.h"

namespace varnokt {

// The explanation of a known key, compared whole and exactly ("Bus/Addr");
// any other key has none.
std::optional<std::string_view> field_explanation(std::string_view key);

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

}  // namespace varnokt
