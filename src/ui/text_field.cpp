/*
 * Builds the row-height text field and the row helpers on ImGui. Fields and labels share
 * row_padding, which grows the vertical frame padding until a line of the font fills
 * kFieldRowHeight. A field, a field_label and a filled_button therefore line up on one row, and
 * button_width repeats filled_button's measure so a row can be planned before it is drawn.
 */
#include "ui/text_field.h"

#include <algorithm>

#include <imgui.h>
#include <misc/cpp/imgui_stdlib.h>

#include "ui/widgets.h"

namespace varnokt {
namespace {

// Frame padding that makes a line of the font as tall as the row.
ImVec2 row_padding(float font_size) {
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  // Example: font 16 with style padding 3 gives max(3, 5) = 5, a 26-point frame; a 24-point font
  // gives max(3, 1) = 3, a 30-point frame, taller than the row.
  return ImVec2(padding.x, std::max(padding.y, (kFieldRowHeight - font_size) * 0.5f));
}

}  // namespace

void push_text_field_fill() { ImGui::PushStyleColor(ImGuiCol_FrameBg, to_color(palette::kInnerBoxFill)); }

void pop_text_field_fill() { ImGui::PopStyleColor(); }

bool text_field(const char* id, std::string& text, float width, ImFont* font, const char* hint) {
  if (font) ImGui::PushFont(font);
  // The padding is measured in the pushed font, so the font goes first, and the pops run in
  // reverse.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, row_padding(ImGui::GetFontSize()));
  push_text_field_fill();
  ImGui::SetNextItemWidth(std::max(1.0f, width));
  // A null hint becomes an empty one; EnterReturnsTrue makes the call report Enter, not each edit.
  const bool entered = ImGui::InputTextWithHint(id, hint ? hint : "", &text, ImGuiInputTextFlags_EnterReturnsTrue);
  pop_text_field_fill();
  ImGui::PopStyleVar();
  if (font) ImGui::PopFont();
  return entered;
}

void same_row_if_fits(float width) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  // Both sides are screen x; when the item does not fit, nothing is called and ImGui starts a new
  // line.
  if (ImGui::GetItemRectMax().x + spacing + width <= right) ImGui::SameLine();
}

float button_width(std::string_view text) {
  ImFont* font = text_font(TextStyle::Small);
  if (font) ImGui::PushFont(font);
  const float w = ImGui::CalcTextSize(text.data(), text.data() + text.size(), true).x;
  if (font) ImGui::PopFont();
  return w + ImGui::GetStyle().FramePadding.x * 2.0f;
}

void wrapped_label(std::string_view text, TextStyle style, Rgb color, Emphasis emphasis) {
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + frame_available_width());
  label(text, style, color, emphasis);
  ImGui::PopTextWrapPos();
}

void field_label(std::string_view text, TextStyle style, Rgb color) {
  ImFont* font = text_font(style);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, row_padding(font ? font->FontSize : ImGui::GetFontSize()));
  // The padding only needs to be in force for this call, which applies it to the current line.
  ImGui::AlignTextToFramePadding();
  ImGui::PopStyleVar();
  label(text, font, color);
}

}  // namespace varnokt
