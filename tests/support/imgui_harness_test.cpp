/*
 * Tests ImGuiHarness itself. Each frame draws a fixed 300 by 200 window holding one button or one
 * text field. The tests check in which frame a click, typed text or Enter shows up, and that an
 * IM_ASSERT inside a frame becomes a nonfatal test failure.
 */
#include "support/imgui_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <imgui_internal.h>

namespace varnokt::test {
namespace {

// Sets clicked to this frame's button result and center to the middle of the button's rectangle,
// which the tests use as the click point. The fixed window position and size keep the layout the
// same in every frame.
void draw_button(bool& clicked, ImVec2& center) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(300, 200));
  ImGui::Begin("harness", nullptr, ImGuiWindowFlags_NoDecoration);
  clicked = ImGui::Button("Press##harness");
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  center = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
  ImGui::End();
}

TEST(ImGuiHarness, AClickLandsInTheReleaseFrame) {
  ImGuiHarness gui;
  bool clicked = false;
  ImVec2 center;
  // A first frame lays the button out, so center is known before the pointer moves there.
  gui.frame([&] { draw_button(clicked, center); });

  gui.move_mouse(center);
  gui.frame([&] { draw_button(clicked, center); });
  EXPECT_FALSE(clicked);
  gui.set_mouse_down(true);
  gui.frame([&] { draw_button(clicked, center); });
  EXPECT_FALSE(clicked);
  gui.set_mouse_down(false);
  gui.frame([&] { draw_button(clicked, center); });
  EXPECT_TRUE(clicked);
  // The frame after the release reports false again, so a click is seen exactly once.
  gui.frame([&] { draw_button(clicked, center); });
  EXPECT_FALSE(clicked);
}

TEST(ImGuiHarness, ClickHelperReportsOnceAndMissesOutside) {
  ImGuiHarness gui;
  bool clicked = false;
  ImVec2 center;
  gui.frame([&] { draw_button(clicked, center); });
  int clicks = 0;
  gui.click(center, [&] {
    draw_button(clicked, center);
    clicks += clicked ? 1 : 0;
  });
  EXPECT_EQ(clicks, 1);

  clicks = 0;
  // y 190 is inside the 200-high window but below the button, which is the window's first item, so
  // the press and release miss it.
  gui.click(ImVec2(center.x, 190), [&] {
    draw_button(clicked, center);
    clicks += clicked ? 1 : 0;
  });
  EXPECT_EQ(clicks, 0);
}

TEST(ImGuiHarness, TypedTextGoesToTheFocusedFieldAndEnterEndsIt) {
  ImGuiHarness gui;
  char buffer[32] = "";
  bool entered = false;
  ImVec2 center;
  const auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("typing", nullptr, ImGuiWindowFlags_NoDecoration);
    // The || keeps entered true once any frame has returned true.
    entered = ImGui::InputText("##field", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue) || entered;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    center = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    ImGui::End();
  };
  gui.frame(draw);
  // The click gives the field keyboard focus, so the characters typed next reach it.
  gui.click(center, draw);
  gui.type("ctrl \xC3\xA9");
  // Typed characters wait in IO and reach the field only during the next frame.
  gui.frame(draw);
  EXPECT_STREQ(buffer, "ctrl \xC3\xA9");
  EXPECT_FALSE(entered);
  gui.press_key(ImGuiKey_Enter, draw);
  EXPECT_TRUE(entered);
  EXPECT_EQ(ImGui::GetActiveID(), 0u);  // the field gave up the focus
}

void assert_inside_imgui() {
  ImGuiHarness gui;
  gui.frame([] {
    ImGui::Begin("assert");
    ImGui::SetKeyboardFocusHere(-2);  // below -1 is a caller error ImGui asserts on
    ImGui::End();
  });
}

TEST(ImGuiHarness, AnImGuiAssertIsATestFailure) {
  // Passes only if the statement adds exactly one nonfatal failure whose message contains the
  // failed expression's text.
  EXPECT_NONFATAL_FAILURE(assert_inside_imgui(), "offset >= -1");
}

}  // namespace
}  // namespace varnokt::test
