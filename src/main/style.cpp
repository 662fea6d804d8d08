#include "main/style.h"

#include <imgui.h>

#include "ui/widgets.h"
#include "ui/palette.h"

namespace varnokt {
namespace {

ImVec4 color(Rgb c) { return ImGui::ColorConvertU32ToFloat4(to_color(c)); }
ImVec4 accent(std::uint8_t alpha) { return ImGui::ColorConvertU32ToFloat4(accent_alpha(alpha)); }

}  // namespace

void apply_dark_style(ImGuiStyle& style) {
  style.ItemSpacing = ImVec2(6.0f, 4.0f);
  style.FramePadding = ImVec2(10.0f, 5.0f);  // inside buttons (and every framed widget)

  ImVec4* c = style.Colors;
  // ImGui has one text colour for every widget state; disabled widgets fade
  // it by DisabledAlpha.
  c[ImGuiCol_Text] = color(palette::kText);
  c[ImGuiCol_WindowBg] = color(palette::kWindowFill);
  c[ImGuiCol_PopupBg] = color(palette::kWindowFill);
  c[ImGuiCol_Border] = color(palette::kDim);
  style.WindowBorderSize = 1.0f;
  // Striped grids.
  c[ImGuiCol_TableRowBgAlt] = color(palette::kCardFill);
  // The extreme background. Inside text fields ImGui paints FrameBg, shared
  // with the other widgets below; every text field pushes the darker fill
  // (push_text_field_fill).
  c[ImGuiCol_ScrollbarBg] = color(palette::kInnerBoxFill);
  c[ImGuiCol_TextSelectedBg] = accent(102);
  // Separators are always one pixel in ImGui; the colour is what carries over.
  c[ImGuiCol_Separator] = color(palette::kDim);
  // The strong widget fill (check boxes, sliders, combo boxes, text fields).
  // ImGui has no state of its own for a non-interactive widget or for a
  // combo box whose pop-up is open: both draw FrameBg, which has their value.
  c[ImGuiCol_FrameBg] = color(palette::kCardFill);
  c[ImGuiCol_FrameBgHovered] = color(Rgb{35, 48, 66});
  c[ImGuiCol_FrameBgActive] = accent(128);

  // No counterpart in ImGui, so nothing is set for them here:
  // - the panel fill rgb(24,34,46): the panels are windows that push their
  //   own fill;
  // - the background of code-styled text and the hyperlink colour: ImGui
  //   1.86 has neither kind of text;
  // - the outline of selected text.
  // Plain buttons keep ImGui's Button colours; the program's own buttons set
  // their fill themselves (filled_button).
}

}  // namespace varnokt
