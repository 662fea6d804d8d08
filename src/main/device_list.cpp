/*
 * Draws the left panel: a filter field, a separator, then a scrolling child window with one row
 * per device in `filtered`, which holds indices into app.devices. Each row is an invisible button
 * with a fill, an optional focus frame, a class icon and two ellipsis-cut text lines.
 * ImGuiListClipper submits only the rows in view. A click selects through click_device_row, called
 * after the row's ID scope is closed. The "No devices" prompt depends on app.devices being empty,
 * not on the filter: when a filter hides every device, the list is simply blank.
 */
#include "main/device_list.h"

#include <fmt/format.h>
#include <imgui_internal.h>
#include <misc/cpp/imgui_stdlib.h>

#include "ui/spacing.h"
#include "ui/text_field.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// Corner radius shared by the selected or hovered fill and the keyboard focus frame, so the fill
// and the frame line up.
constexpr float kRowRounding = 4.0f;

// Draws text at `pos` in a font and colour, cut with an ellipsis at `max_x`.
void truncated_text(ImFont* font, ImU32 color, ImVec2 pos, float max_x, std::string_view text) {
  ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, color);
  // The measured size goes to RenderTextEllipsis so it does not measure again, and its height
  // bounds the clip rectangle.
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  // max_x is both the clip edge and the ellipsis edge, so text wider than max_x - pos.x ends in an
  // ellipsis that fits inside the row.
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), pos, ImVec2(max_x, pos.y + size.y), max_x, max_x,
                            text.data(), text.data() + text.size(), &size);
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

// min and max are the row rectangle already inset by 10 px on each side and 5 px at top and
// bottom; the icon and the two-line text block are each centred on the row's vertical middle.
void draw_device_row_body(ImVec2 min, ImVec2 max, const DeviceInfo& d, bool selected) {
  ImFont* icon_font = sized_font(16.0f);
  ImFont* name_font = sized_font(13.0f);
  ImFont* detail_font = sized_font(11.0f);
  const std::string_view icon = class_icon(d.device_class);
  const float icon_h = icon_font->FontSize;
  // With font sizes of 13 and 11 this is 26, so the block starts 13 above mid, and the extra 2 at
  // `top` puts the name 11 above mid.
  const float text_h = 2.0f + name_font->FontSize + detail_font->FontSize;
  const float mid = (min.y + max.y) * 0.5f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddText(icon_font, icon_font->FontSize, ImVec2(min.x, mid - icon_h * 0.5f), to_color(class_color(d.device_class)),
              icon.data(), icon.data() + icon.size());
  const float icon_w = icon_font->CalcTextSizeA(icon_font->FontSize, FLT_MAX, 0.0f, icon.data(),
                                                icon.data() + icon.size()).x;
  const float x = min.x + icon_w + 6.0f;
  const float top = mid - text_h * 0.5f + 2.0f;
  truncated_text(name_font, to_color(selected ? palette::kText : palette::kValue), ImVec2(x, top), max.x,
                 device_name(d));
  truncated_text(detail_font, to_color(palette::kSecondary), ImVec2(x, top + name_font->FontSize), max.x,
                 device_detail_line(d));
}

void draw_device_rows(AppState& app, const std::vector<std::size_t>& filtered) {
  ImGuiListClipper clipper;
  // The pitch includes the item spacing between stacked buttons; without it the clipper would pick
  // the wrong rows as the list scrolls.
  clipper.Begin(static_cast<int>(filtered.size()), kDeviceRowHeight + ImGui::GetStyle().ItemSpacing.y);
  while (clipper.Step()) {
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
      // `row` counts within the filtered list, while `index` is the device's place in app.devices;
      // the ID, the recorded key and the selection all use `index`, so they stay the same when the
      // filter changes.
      const std::size_t index = filtered[static_cast<std::size_t>(row)];
      const DeviceInfo& d = app.devices[index];
      ImGui::PushID(static_cast<int>(index));
      const bool clicked = ImGui::InvisibleButton("##row", ImVec2(kDeviceRowWidth, kDeviceRowHeight));
      record_last_item(fmt::format("device_row_{}", index));
      const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      const bool selected = app.selected_device == index;
      ImDrawList* dl = ImGui::GetWindowDrawList();
      if (selected)
        dl->AddRectFilled(min, max, accent_alpha(64), kRowRounding);
      else if (pointer_hovers_item())
        dl->AddRectFilled(min, max, rgb(33, 46, 64), kRowRounding);
      // The focus frame is drawn over whichever fill the row got, so selection and keyboard focus
      // show together.
      if (item_shows_keyboard_focus()) focus_frame(min, max, kRowRounding);
      draw_device_row_body(ImVec2(min.x + 10.0f, min.y + 5.0f), ImVec2(max.x - 10.0f, max.y - 5.0f), d, selected);
      ImGui::PopID();
      // The click is handled after the row is drawn, so this frame still shows the old selection
      // and the next frame shows the new one.
      if (clicked) click_device_row(app, index);
    }
  }
}

void draw_no_devices() {
  space(20.0f);
  centred_label("No devices", text_font(TextStyle::Body), palette::kSecondary);
  centred_label("Click Scan", text_font(TextStyle::Small), palette::kDim);
}

void draw_filter_field(std::string& filter) {
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 8.0f);
  ImGui::PushFont(sized_font(13.0f));
  push_text_field_fill();
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 4.0f);
  ImGui::InputTextWithHint("##filter", "🔍  Filter…", &filter);
  record_last_item("filter");
  pop_text_field_fill();
  ImGui::PopFont();
}

}  // namespace

// For example, vid 0x1A2B and pid 0x3 give "1A2B:0003  " followed by the class name; each id is
// zero-padded to four hex digits.
std::string device_detail_line(const DeviceInfo& d) {
  return fmt::format("{:04X}:{:04X}  {}", d.vid, d.pid, class_name(d.device_class));
}

void draw_side_panel(AppState& app, const std::vector<std::size_t>& filtered) {
  vertical_space(6.0f);
  draw_filter_field(app.filter);
  vertical_space(4.0f);
  separator();
  // The scroll bar has a lane of its own right of the rows, so that it never
  // covers a row's corners, and the rows keep their place whether it shows
  // or not.
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, kDeviceListScrollbarWidth);
  const bool open = ImGui::BeginChild("##device_list", ImVec2(0.0f, 0.0f), false);
  ImGui::PopStyleVar();
  if (open) {
    // Shifts the rows right by 260 - 244 - 12 = 4 px, so the rows plus the scroll bar lane fill
    // the panel exactly; the group keeps every row at that x.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + kSidePanelWidth - kDeviceRowWidth - kDeviceListScrollbarWidth);
    ImGui::BeginGroup();
    draw_device_rows(app, filtered);
    ImGui::EndGroup();
    // Shown below the empty row group only when no device is known at all.
    if (app.devices.empty()) draw_no_devices();
  }
  ImGui::EndChild();
}

}  // namespace varnokt
