/*
 * Draws each table line in the small font and value colour, or one secondary-colour placeholder
 * when there are none.
 */
#include "tools/wmi_view.h"

#include "ui/widgets.h"

namespace varnokt {

void draw_wmi_list(const std::vector<std::string>& lines) {
  if (lines.empty()) {
    label("No WMI data", text_font(TextStyle::Body), palette::kSecondary);
    return;
  }
  ImFont* small = text_font(TextStyle::Small);
  for (const auto& line : lines) label(line, small, palette::kValue);
}

}  // namespace varnokt
