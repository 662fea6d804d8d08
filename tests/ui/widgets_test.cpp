#include "ui/widgets.h"

#include <cfloat>
#include <cmath>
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

// Keyboard focus: the focused button has the accent frame just inside it,
// not ImGui's own frame outside it nor the pointer's lighter outline; the
// pointer, moved onto the other button, outlines that one.
TEST(FilledButtonFocus, TheFocusedButtonHasTheAccentFrame) {
  ImGuiHarness gui;
  set_rect_recording(true);
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ImGuiID first_id = 0;
  const auto buttons = [&] {
    test::begin_test_window("widgets", ImVec2(400.0f, 200.0f));
    ImGui::SetCursorPos(ImVec2(40.0f, 40.0f));
    filled_button("Scan", true);
    first_id = ImGui::GetItemID();
    record_last_item("first");
    ImGui::SetCursorPosX(40.0f);
    filled_button("Clear Events", true);
    record_last_item("second");
    ImGui::End();
  };
  const auto draw = [&] { gui.frame(buttons); };
  draw();
  const ImRect first = *recorded_rect("first"), second = *recorded_rect("second");
  ImRect around_first = first;
  around_first.Expand(6.0f);
  const Colour accent = colour_of(palette::kAccent), hover = colour_of(palette::kSecondary);
  const Colour imgui_frame = colour_of(ImGui::GetColorU32(ImGuiCol_NavHighlight));
  EXPECT_FALSE(colours_inside(around_first).contains(accent)) << "no focus before a key";

  gui.press_key(ImGuiKey_DownArrow, buttons);
  draw();
  ASSERT_NE(ImGui::GetFocusID(), 0u);
  const ImRect focused = ImGui::GetFocusID() == first_id ? first : second;
  const ImRect other = ImGui::GetFocusID() == first_id ? second : first;
  ImRect around = focused;
  around.Expand(6.0f);
  EXPECT_EQ(colours_inside(focused)[accent], 255) << "the focused button has the frame";
  EXPECT_FALSE(colours_inside(around).contains(imgui_frame));
  EXPECT_FALSE(colours_inside(focused).contains(hover)) << "focus is not hover";
  EXPECT_FALSE(colours_inside(other).contains(accent));

  gui.move_mouse(other.GetCenter());
  draw();
  draw();
  EXPECT_TRUE(colours_inside(other).contains(hover));
  EXPECT_FALSE(colours_inside(other).contains(accent));
  EXPECT_EQ(colours_inside(focused)[accent], 255);
  set_rect_recording(false);
}

// Two-column key and value rows: the values start one spacing after the
// widest key, in the very first frame, and every cell shows whole.
TEST(KeyValueGrid, ColumnsFitTheirWidestCellInTheFirstFrame) {
  ImGuiHarness gui;
  set_rect_recording(true);
  const std::string inf = "oem1234567890_a_very_long_driver_package_name.inf";
  gui.frame([&] {
    test::begin_test_window("widgets", ImVec2(800.0f, 200.0f));
    Grid grid("kv", ImVec2(16.0f, 4.0f));
    key_value_label(grid, "Service", "WinUSB");
    key_value_label(grid, "Selective Suspend", inf);
    grid.draw();
    record_last_item("grid");
    ImGui::End();
  });
  const ImRect short_key = *recorded_rect(grid_cell_key("kv", 0, 0));
  const ImRect long_key = *recorded_rect(grid_cell_key("kv", 1, 0));
  const ImRect first_value = *recorded_rect(grid_cell_key("kv", 0, 1));
  const ImRect long_value = *recorded_rect(grid_cell_key("kv", 1, 1));
  EXPECT_FLOAT_EQ(short_key.Min.x, long_key.Min.x);
  EXPECT_FLOAT_EQ(first_value.Min.x, long_key.Max.x + 16.0f);
  EXPECT_FLOAT_EQ(long_value.Min.x, first_value.Min.x);
  EXPECT_NEAR(long_key.Min.y - first_value.Max.y, 4.0f, 1.0f);
  ImFont* mono = text_font(TextStyle::Monospace);
  EXPECT_FLOAT_EQ(long_value.GetWidth(),
                  std::ceil(mono->CalcTextSizeA(mono->FontSize, FLT_MAX, 0.0f, inf.c_str()).x));
  // The grid is one item as wide as its widest row, and clips no cell.
  EXPECT_FLOAT_EQ(recorded_rect("grid")->Max.x, long_value.Max.x);
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 2; ++c) {
      const std::string key = grid_cell_key("kv", r, c);
      EXPECT_TRUE(recorded_clip_rect(key)->Contains(*recorded_rect(key))) << key;
    }
  set_rect_recording(false);
}

}  // namespace
}  // namespace varnokt
