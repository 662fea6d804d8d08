#include "main/compare_tab.h"

#include <algorithm>

#include <fmt/format.h>

#include "main/compare_rows.h"
#include "ui/spacing.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// The combo boxes are as wide as the longest entry, since ImGui's default
// width runs past the row.
float picker_width(const std::vector<DeviceInfo>& devices) {
  float w = ImGui::CalcTextSize(kNoPick.data(), kNoPick.data() + kNoPick.size()).x;
  for (const auto& d : devices) {
    const std::string t = picker_row_text(d);
    w = std::max(w, ImGui::CalcTextSize(t.c_str()).x);
  }
  return std::min(w + ImGui::GetFrameHeight() + ImGui::GetStyle().FramePadding.x * 2.0f, 320.0f);
}

// Device text is drawn as text only: ImGui would end a label at "##" and
// take "###" for an id, so each row is a blank selectable under the row's
// index with the text drawn over it, and the face is a custom preview.
void draw_device_picker(const char* id, const std::vector<DeviceInfo>& devices, std::optional<std::size_t>& pick,
                        float width) {
  const std::string_view key = std::string_view(id).substr(2);  // without the "##"
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo(id, nullptr, ImGuiComboFlags_CustomPreview)) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
      const std::string text = picker_row_text(devices[i]);
      const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
      ImGui::PushID(static_cast<int>(i));
      const ImVec2 at = ImGui::GetCursorScreenPos();
      if (ImGui::Selectable("##pick", picker_row_selected(pick, i), ImGuiSelectableFlags_SpanAvailWidth, size))
        pick = i;
      if (rect_recording()) record_last_item(fmt::format("{}_row:{}", key, i));
      ImGui::SetCursorScreenPos(at);  // the text over the row; the cursor ends below both
      ImGui::TextUnformatted(text.data(), text.data() + text.size());
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  record_last_item(key);
  if (ImGui::BeginComboPreview()) {
    const std::string face = picker_face(devices, pick);
    ImGui::TextUnformatted(face.data(), face.data() + face.size());
    ImGui::EndComboPreview();
  }
}

void draw_compare_selectors(AppState& app) {
  // Both pickers and their labels share the row.
  ImGui::PushFont(text_font(TextStyle::Small));
  const float labels = ImGui::CalcTextSize(kCompareLabelA.data(), kCompareLabelA.data() + kCompareLabelA.size()).x +
                       ImGui::CalcTextSize(kCompareLabelB.data(), kCompareLabelB.data() + kCompareLabelB.size()).x;
  ImGui::PopFont();
  const float room = (ImGui::GetContentRegionAvail().x - labels - 3.0f * ImGui::GetStyle().ItemSpacing.x) * 0.5f;
  const float width = std::max(80.0f, std::min(picker_width(app.devices), room));
  ImGui::AlignTextToFramePadding();
  label(kCompareLabelA, TextStyle::Small, palette::kSecondary);
  ImGui::SameLine();
  draw_device_picker("##compare_a", app.devices, app.compare_a, width);
  ImGui::SameLine();
  label(kCompareLabelB, TextStyle::Small, palette::kSecondary);
  ImGui::SameLine();
  draw_device_picker("##compare_b", app.devices, app.compare_b, width);
}

void row_of_three(std::string_view a, Rgb ca, std::string_view b, Rgb cb, std::string_view c, Rgb cc, ImFont* font) {
  label(a, font, ca);
  ImGui::SameLine(0.0f, 0.0f);
  label(b, font, cb);
  ImGui::SameLine(0.0f, 0.0f);
  label(c, font, cc);
}

void draw_compare_fields(const CompareTable& t) {
  row_of_three(t.header.field, palette::kSecondary, t.header.name_a, palette::kLightBlue, t.header.name_b,
               palette::kTeal, text_font(TextStyle::Small, Emphasis::Strong));
  separator();
  ImFont* small = text_font(TextStyle::Small);
  for (const auto& row : t.rows) row_of_three(row.label, row.color, row.text_a, row.color, row.text_b, row.color, small);
  vertical_space(8.0f);
  label(t.difference, TextStyle::Body, t.difference_color);
}

}  // namespace

void draw_compare_tab(AppState& app) {
  draw_compare_selectors(app);
  separator();
  if (auto table = compare_table(app.devices, app.compare_a, app.compare_b)) {
    if (ImGui::BeginChild("##compare_fields", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar))
      draw_compare_fields(*table);
    ImGui::EndChild();
  } else {
    label(kSelectTwoDevices, TextStyle::Body, palette::kSecondary);
  }
}

}  // namespace varnokt
