#include "compare/compare_tab.h"

#include <algorithm>

#include <fmt/format.h>

#include "compare/compare_rows.h"
#include "ui/spacing.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// A combo box as wide as `text` on its face, its arrow included.
float combo_width_for(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + ImGui::GetFrameHeight() +
         ImGui::GetStyle().FramePadding.x * 2.0f;
}

// The combo boxes are as wide as the longest entry, since ImGui's default
// width runs past the row.
float picker_width(const std::vector<DeviceInfo>& devices) {
  float w = combo_width_for(kNoPick);
  for (const auto& d : devices) w = std::max(w, combo_width_for(picker_row_text(d)));
  return std::min(w, 320.0f);
}

// The width that shows both faces whole.
float face_width(const std::vector<DeviceInfo>& devices, std::optional<std::size_t> pick_a,
                 std::optional<std::size_t> pick_b) {
  return std::max(combo_width_for(picker_face(devices, pick_a)), combo_width_for(picker_face(devices, pick_b)));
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

void draw_compare_selectors(const std::vector<DeviceInfo>& devices, std::optional<std::size_t>& pick_a,
                            std::optional<std::size_t>& pick_b) {
  // Both pickers and their labels share the row while it holds the two faces
  // whole; in a narrower region picker B goes on a line of its own.
  ImGui::PushFont(text_font(TextStyle::Small));
  const float label_a = ImGui::CalcTextSize(kCompareLabelA.data(), kCompareLabelA.data() + kCompareLabelA.size()).x;
  const float label_b = ImGui::CalcTextSize(kCompareLabelB.data(), kCompareLabelB.data() + kCompareLabelB.size()).x;
  ImGui::PopFont();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float avail = ImGui::GetContentRegionAvail().x;
  const float longest = picker_width(devices);
  const float shared = (avail - label_a - label_b - 3.0f * spacing) * 0.5f;
  const bool one_row = shared >= std::min(face_width(devices, pick_a, pick_b), longest);
  const float width = one_row ? std::min(longest, shared)
                              : std::max(80.0f, std::min(longest, avail - std::max(label_a, label_b) - spacing));
  ImGui::AlignTextToFramePadding();
  label(kCompareLabelA, TextStyle::Small, palette::kSecondary);
  ImGui::SameLine();
  draw_device_picker("##compare_a", devices, pick_a, width);
  if (one_row)
    ImGui::SameLine();
  else
    ImGui::AlignTextToFramePadding();
  label(kCompareLabelB, TextStyle::Small, palette::kSecondary);
  ImGui::SameLine();
  draw_device_picker("##compare_b", devices, pick_b, width);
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

void draw_compare_tab(const std::vector<DeviceInfo>& devices, std::optional<std::size_t>& pick_a,
                      std::optional<std::size_t>& pick_b) {
  draw_compare_selectors(devices, pick_a, pick_b);
  separator();
  if (auto table = compare_table(devices, pick_a, pick_b)) {
    if (ImGui::BeginChild("##compare_fields", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar))
      draw_compare_fields(*table);
    ImGui::EndChild();
  } else {
    label(kSelectTwoDevices, TextStyle::Body, palette::kSecondary);
  }
}

}  // namespace varnokt
