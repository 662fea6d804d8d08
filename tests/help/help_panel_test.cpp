/*
 * Checks the help panel as the details panel hosts it, in a 300-wide region with 14 margins. Each
 * case draws one frame and captures the logged text, then checks recorded rectangles and vertex
 * colours in the panel's scroll area.
 */
#include "help/help_panel.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "ui/widgets.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "help/help_texts.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The panel as the details panel hosts it: a region 300 wide, its content
// 14 in from the left and wrapping 14 before the right edge.
constexpr float kRegionWidth = 300.0f;
// Content runs from x = 14 and wraps at 300 − 14 = 286, leaving a 272-wide column.
constexpr float kMargin = 14.0f;

std::string draw_panel(ImGuiHarness& gui, Tab tab, std::string_view class_name) {
  std::string text;
  gui.frame([&] {
    test::begin_test_window("help", ImVec2(kRegionWidth, 1900.0f));
    ImGui::SetCursorPos(ImVec2(kMargin, 12.0f));
    ImGui::PushTextWrapPos(kRegionWidth - kMargin);
    ImGui::BeginGroup();
    text = test::logged_text([&] { draw_help_panel(tab, class_name); });
    ImGui::EndGroup();
    ImGui::PopTextWrapPos();
    ImGui::End();
  });
  return text;
}

// The draw list of the panel's scroll area.
const ImDrawList* panel_draw_list(const ImGuiHarness& gui) {
  // Finds the draw list by the name's prefix, since ImGui names a child window after its parent
  // and adds its own suffix to the child's name.
  for (int i = 0; i < gui.draw_data()->CmdListsCount; ++i) {
    const ImDrawList* list = gui.draw_data()->CmdLists[i];
    if (list->_OwnerName != nullptr && std::string_view(list->_OwnerName).starts_with("help/##help_scroll"))
      return list;
  }
  return nullptr;
}

TEST(DrawHelpPanel, EveryTabAndClassDrawsItsTextsInsideTheWrapWidth) {
  ImGuiHarness gui(ImVec2(1280.0f, 2000.0f));
  set_rect_recording(true);
  // Covers classes with their own texts, with defaults, and the vendor class across every tab;
  // rect recording stays on for the whole loop.
  for (const std::string_view class_name : {"HID", "CDC-Data", "Unknown", "Printer", "Vendor-Specific"}) {
    for (const Tab tab : ALL_TABS) {
      const std::string text = draw_panel(gui, tab, class_name);
      const HelpPanel panel = help_panel(class_name, tab);
      SCOPED_TRACE(panel.tab_title + " / " + panel.device_type_title);
      for (const std::string_view part : {std::string_view(panel.device_type_title), std::string_view(panel.tab_title),
                                          kQuickReferenceTitle, panel.tips[0].title, panel.tips[2].title,
                                          kGeneralTipTitle})
        EXPECT_TRUE(contains(text, part)) << part << "\n" << text;

      // The paragraphs wrap: their boxes end at the wrap position.
      const float wrap_x = ImGui::FindWindowByName("help")->Pos.x + kRegionWidth - kMargin;
      // Each paragraph's rectangle must end at or before the wrap position, measured from the
      // window's screen position.
      EXPECT_LE(recorded_rect("help_device_type")->Max.x, wrap_x);
      EXPECT_LE(recorded_rect("help_tab")->Max.x, wrap_x);
      EXPECT_LE(recorded_rect("help_general_tip")->Max.x, wrap_x);
      // Taller than 100 shows that the tab text wraps into several lines in the 272-wide column.
      EXPECT_GT(recorded_rect("help_tab")->GetHeight(), 100.0f);

      const ImDrawList* list = panel_draw_list(gui);
      ASSERT_NE(list, nullptr);
      // Checks that the scroll area drew at least one vertex in the colour accent_alpha(31).
      EXPECT_TRUE(std::ranges::any_of(list->VtxBuffer, [](const ImDrawVert& v) { return v.col == accent_alpha(31); }));
    }
  }
  set_rect_recording(false);
}

TEST(DrawHelpPanel, TheWmiTabIsCalledWmiInfo) {
  ImGuiHarness gui;
  EXPECT_TRUE(contains(draw_panel(gui, Tab::WMI, "HID"), "WMI Info Tab"));
}

// "CDC-Data" has no texts of its own, so its panel shows its name in the title with the default
// first tip.
TEST(DrawHelpPanel, AClassWithoutTextsOfItsOwnGetsTheDefaults) {
  ImGuiHarness gui;
  const std::string text = draw_panel(gui, Tab::Tree, "CDC-Data");
  EXPECT_TRUE(contains(text, "Device Type: CDC-Data")) << text;
  EXPECT_TRUE(contains(text, "Install WinUSB — vendor devices need it for any direct access")) << text;
}

}  // namespace
}  // namespace varnokt
