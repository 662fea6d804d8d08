#include "help/explain_field.h"

#include <fmt/format.h>

#include "ui/palette.h"
#include "ui/widgets.h"
#include "usb/classes/field_explanations.h"

namespace varnokt {
namespace {

// The explanations are paragraphs: they wrap at this width (in points).
constexpr float kTooltipWrapWidth = 360.0f;

}  // namespace

ExplainedField explained_field(std::string_view key, std::string_view value) {
  return {std::string(key), std::string(value), palette::kSecondary, palette::kValue, field_explanation(key)};
}

void explanation_tooltip(std::string_view text) {
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(kTooltipWrapWidth);
  label(text, TextStyle::Small, palette::kText);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

void explain_field(std::string_view key, std::string_view value) {
  const ExplainedField field = explained_field(key, value);
  const bool in_table = ImGui::GetCurrentTable() != nullptr;
  if (in_table) ImGui::TableNextColumn();
  label(field.key, TextStyle::Small, field.key_color);
  record_last_item(fmt::format("field_key:{}", key));
  if (field.tooltip) explanation_tooltip(*field.tooltip);
  if (in_table)
    ImGui::TableNextColumn();
  else
    ImGui::SameLine();
  label(field.value, TextStyle::Monospace, field.value_color);
  record_last_item(fmt::format("field_value:{}", key));
}

}  // namespace varnokt
