#include "help/explain_field.h"

#include <gtest/gtest.h>

#include "ui/widgets.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "usb/classes/field_explanations.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

ImVec2 centre_of(std::string_view key) {
  const std::optional<ImRect> r = recorded_rect(key);
  EXPECT_TRUE(r.has_value()) << key;
  return r ? r->GetCenter() : ImVec2(-1.0f, -1.0f);
}

// Two pairs in a four-column grid, as the Tree tab draws them.
struct ExplainField : ::testing::Test {
  ImGuiHarness gui;
  std::string text;

  void SetUp() override { set_rect_recording(true); }
  void TearDown() override { set_rect_recording(false); }

  void draw() {
    gui.frame([&] {
      test::begin_test_window("fields", ImVec2(800.0f, 400.0f));
      text = test::logged_text([] {
        if (ImGui::BeginTable("##grid", 4, ImGuiTableFlags_SizingFixedFit)) {
          ImGui::TableNextRow();
          explain_field("Bus/Addr", "001 / 004");
          explain_field("Not a field", "x");
          ImGui::EndTable();
        }
      });
      ImGui::End();
    });
  }

  void hover(std::string_view key) {
    gui.move_mouse(centre_of(key));
    draw();
  }
};

TEST_F(ExplainField, KeyAndValueFillTwoCellsEach) {
  draw();
  draw();  // fixed-fit columns take their widths in the second frame
  const ImRect key = *recorded_rect("field_key:Bus/Addr");
  const ImRect value = *recorded_rect("field_value:Bus/Addr");
  const ImRect next_key = *recorded_rect("field_key:Not a field");
  EXPECT_FLOAT_EQ(key.Min.y, value.Min.y);
  EXPECT_LT(key.Max.x, value.Min.x);
  EXPECT_LT(value.Max.x, next_key.Min.x);
  EXPECT_FLOAT_EQ(key.Min.y, next_key.Min.y);
  EXPECT_FALSE(test::tooltip_shown());
}

TEST_F(ExplainField, HoveringAKnownKeyShowsItsExplanation) {
  draw();
  draw();
  hover("field_key:Bus/Addr");
  EXPECT_TRUE(test::tooltip_shown());
  EXPECT_NE(text.find(std::string(*field_explanation("Bus/Addr"))), std::string::npos) << text;
}

TEST_F(ExplainField, HoveringTheValueOrAnUnknownKeyShowsNothing) {
  draw();
  draw();
  hover("field_value:Bus/Addr");
  EXPECT_FALSE(test::tooltip_shown());
  hover("field_key:Not a field");
  EXPECT_FALSE(test::tooltip_shown());
}

TEST(ExplainFieldOutsideAGrid, SharesOneLine) {
  ImGuiHarness gui;
  set_rect_recording(true);
  gui.frame([] {
    test::begin_test_window("line", ImVec2(600.0f, 100.0f));
    explain_field("USB", "2.0");
    ImGui::End();
  });
  EXPECT_FLOAT_EQ(recorded_rect("field_key:USB")->Min.y, recorded_rect("field_value:USB")->Min.y);
  set_rect_recording(false);
}

}  // namespace
}  // namespace varnokt
