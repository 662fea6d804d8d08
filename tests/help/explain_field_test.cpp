/*
 * Checks how explain_field places a key and its value in a Grid and when it shows a tooltip. Each
 * test draws one frame of two fields, "Bus/Addr" and a name without an explanation, while
 * recording widget rectangles. It then reads those rectangles by their "field_key:" and
 * "field_value:" keys and, for hovering, moves the mouse to a rectangle's centre and draws again.
 */
#include "help/explain_field.h"

#include <gtest/gtest.h>

#include "ui/widgets.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "usb/classes/field_explanations.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

// A missing rectangle fails the test but returns (-1, -1), so the mouse goes off-window instead of
// dereferencing an empty optional.
ImVec2 centre_of(std::string_view key) {
  const std::optional<ImRect> r = recorded_rect(key);
  EXPECT_TRUE(r.has_value()) << key;
  return r ? r->GetCenter() : ImVec2(-1.0f, -1.0f);
}

// Two pairs in a four-column grid, as the Tree tab draws them.
struct ExplainField : ::testing::Test {
  ImGuiHarness gui;
  std::string text;

  // Recording is switched off in TearDown, so it never leaks into tests that do not expect it.
  void SetUp() override { set_rect_recording(true); }
  void TearDown() override { set_rect_recording(false); }

  void draw() {
    gui.frame([&] {
      test::begin_test_window("fields", ImVec2(800.0f, 400.0f));
      text = test::logged_text([] {
        Grid grid("grid", ImVec2(20.0f, 3.0f));
        explain_field(grid, "Bus/Addr", "001 / 004");
        explain_field(grid, "Not a field", "x");
        grid.end_row();
        grid.draw();
      });
      ImGui::End();
    });
  }

  // The tooltip depends on where the mouse was during the frame, so one frame is drawn after the
  // move before any check.
  void hover(std::string_view key) {
    gui.move_mouse(centre_of(key));
    draw();
  }
};

TEST_F(ExplainField, KeyAndValueFillTwoCellsEach) {
  draw();
  const ImRect key = *recorded_rect("field_key:Bus/Addr");
  const ImRect value = *recorded_rect("field_value:Bus/Addr");
  const ImRect next_key = *recorded_rect("field_key:Not a field");
  EXPECT_FLOAT_EQ(key.Min.y, value.Min.y);
  // The gaps of 20 between the cells match the x spacing given to the grid, with the key, value
  // and next key on one row.
  EXPECT_FLOAT_EQ(value.Min.x - key.Max.x, 20.0f);
  EXPECT_FLOAT_EQ(next_key.Min.x - value.Max.x, 20.0f);
  EXPECT_FLOAT_EQ(key.Min.y, next_key.Min.y);
  EXPECT_FALSE(test::tooltip_shown());
}

// The first draw records the rectangles that hover looks up by key.
TEST_F(ExplainField, HoveringAKnownKeyShowsItsExplanation) {
  draw();
  hover("field_key:Bus/Addr");
  EXPECT_TRUE(test::tooltip_shown());
  EXPECT_NE(text.find(std::string(*field_explanation("Bus/Addr"))), std::string::npos) << text;
}

TEST_F(ExplainField, HoveringTheValueOrAnUnknownKeyShowsNothing) {
  draw();
  hover("field_value:Bus/Addr");
  EXPECT_FALSE(test::tooltip_shown());
  hover("field_key:Not a field");
  EXPECT_FALSE(test::tooltip_shown());
}

}  // namespace
}  // namespace varnokt
