#include "ui/widgets.h"

#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include <imgui_internal.h>

namespace varnokt {
namespace {

using test::ImGuiHarness;
using Colour = std::tuple<int, int, int>;

Colour colour_of(Rgb c) { return {c.r, c.g, c.b}; }
Colour colour_of(ImU32 c) {
  return {static_cast<int>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_G_SHIFT) & 0xFF),
          static_cast<int>((c >> IM_COL32_B_SHIFT) & 0xFF)};
}

// Every colour the test window drew inside `area`, with the alpha of its
// most opaque vertex there.
std::map<Colour, int> colours_inside(const ImRect& area) {
  std::map<Colour, int> out;
  const ImGuiWindow* window = ImGui::FindWindowByName("widgets");
  for (const ImDrawVert& v : window->DrawList->VtxBuffer)
    if (area.Contains(v.pos)) {
      int& alpha = out[colour_of(v.col)];
      alpha = std::max(alpha, static_cast<int>((v.col >> IM_COL32_A_SHIFT) & 0xFF));
    }
  return out;
}

struct FilledButtonFill : ::testing::Test {
  ImGuiHarness gui;
  bool clicked = false;

  void SetUp() override { set_rect_recording(true); }
  void TearDown() override { set_rect_recording(false); }

  void draw() {
    gui.frame([&] {
      test::begin_test_window("widgets", ImVec2(400.0f, 200.0f));
      ImGui::SetCursorPos(ImVec2(40.0f, 40.0f));
      clicked = filled_button("Scan", true);
      record_last_item("button");
      ImGui::End();
    });
  }
  ImRect button() const { return *recorded_rect("button"); }
};

// Hovered and pressed, the fill stays the card colour; only the outline may
// change. ImGui's own button colours (its bright blue) never show.
TEST_F(FilledButtonFill, KeepsItsFillWhenHoveredAndPressed) {
  draw();
  const ImRect r = button();
  ImRect inside = r;
  inside.Expand(-2.0f);  // clear of the outline
  for (const char* state : {"idle", "hovered", "active"}) {
    SCOPED_TRACE(state);
    if (std::string_view(state) == "hovered") gui.move_mouse(r.GetCenter());
    if (std::string_view(state) == "active") gui.set_mouse_down(true);
    draw();
    draw();
    if (std::string_view(state) == "active") {
      EXPECT_EQ(ImGui::GetActiveID(), ImGui::GetHoveredID());
      EXPECT_NE(ImGui::GetActiveID(), 0u);
    }
    const auto colours = colours_inside(r);
    for (ImGuiCol col : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
      EXPECT_FALSE(colours.contains(colour_of(ImGui::GetColorU32(col)))) << col;
    // The fill: opaque card colour reaching the corners of the inner area.
    ASSERT_TRUE(colours.contains(colour_of(palette::kCardFill)));
    EXPECT_EQ(colours.at(colour_of(palette::kCardFill)), 255);
    const std::set<Colour> allowed{colour_of(palette::kCardFill), colour_of(palette::kDim),
                                   colour_of(palette::kSecondary), colour_of(palette::kText)};
    for (const auto& [c, alpha] : colours_inside(inside))
      EXPECT_TRUE(allowed.contains(c)) << std::get<0>(c) << "," << std::get<1>(c) << "," << std::get<2>(c);
  }
  gui.set_mouse_down(false);
  draw();
  EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace varnokt
