/*
 * Builds one key and value pair with its colors and its explanation, then adds it to a grid as two
 * cells, naming them for rect recording.
 */
#include "help/explain_field.h"

#include <fmt/format.h>

#include "ui/palette.h"
#include "ui/widgets.h"
#include "usb/classes/field_explanations.h"

namespace varnokt {

ExplainedField explained_field(std::string_view key, std::string_view value) {
  // The tooltip comes from field_explanation for this key.
  return {std::string(key), std::string(value), palette::kSecondary, palette::kValue, field_explanation(key)};
}

void explain_field(Grid& grid, std::string_view key, std::string_view value) {
  ExplainedField field = explained_field(key, value);
  // Record names are formatted only while recording; otherwise each cell gets an empty name.
  const bool recording = rect_recording();
  // field.key is moved into the cell, while the record name is built from the parameter key, which
  // is still valid.
  grid.add({std::move(field.key), text_font(TextStyle::Small), field.key_color, field.tooltip,
            recording ? fmt::format("field_key:{}", key) : std::string()});
  grid.add({std::move(field.value), text_font(TextStyle::Monospace), field.value_color, {},
            recording ? fmt::format("field_value:{}", key) : std::string()});
}

}  // namespace varnokt
