/*
 * Tests the capture tab in two layers. format_capture_row and capture_row_color are checked as
 * plain functions. The Clear and Export buttons and the row list are then drawn through an ImGui
 * harness. Rect recording stores each widget's rectangle under a key, so a click can land on a
 * button by name.
 */
#include "capture/capture_view.h"

#include <gtest/gtest.h>

#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// Worked cases: 1,234,567,890,123 ms modulo 1,000,000 gives "+890123ms", and 1,000,000 wraps to
// "+000000ms". The direction fills ten columns before a two-space gap, and a longer one such as
// "DIRECTIONAL" is kept whole. The length is right-aligned in four columns after two spaces, so 9
// shows as "     9B" and 123456 pushes the row wider. A payload of 32 characters is shown whole,
// while 33 characters are cut to 32 followed by a marker.
TEST(CaptureRow, TimeModuloAMillionPaddingAndACutPayload) {
  const std::string p32(32, 'a');
  struct Case {
    CapturedTransfer t;
    std::string text;
  } cases[] = {
      {{1'234'567'890'123, "IN", 0, std::nullopt, 28, "5b", "c"}, "+890123ms  IN          EP:0x00    28B  5b"},
      {{1'000'005, "OUT", 0, std::nullopt, 9, "5b302062797465735d", "c"},
       "+000005ms  OUT         EP:0x00     9B  5b302062797465735d"},
      {{0, "IN", 0x81, 7, 123456, p32, "c"}, "+000000ms  IN          EP:0x81  123456B  " + p32},
      {{999'999, "IN", 0, std::nullopt, 1, p32 + "b", "c"}, "+999999ms  IN          EP:0x00     1B  " + p32 + "\xE2\x80\xA6"},
      {{1'000'000, "DIRECTIONAL", 0xFF, std::nullopt, 0, "", "c"}, "+000000ms  DIRECTIONAL  EP:0xFF     0B  "},
  };
  for (const auto& c : cases) EXPECT_EQ(format_capture_row(c.t), c.text);
}

// The match is exact: lower case, a trailing space and an empty string all fall to light blue.
TEST(CaptureRow, GreenOnlyForExactlyIn) {
  for (const char* d : {"IN", "OUT", "in", "IN ", ""}) {
    CapturedTransfer t;
    t.direction = d;
    EXPECT_EQ(capture_row_color(t), std::string_view(d) == "IN" ? palette::kGreen : palette::kLightBlue) << d;
  }
}

// draw and drawn_text render the same content, the tool row and then the list from a fresh
// snapshot, so clicks and text checks see one layout.
class CaptureTools : public ::testing::Test {
 protected:
  void content() {
    draw_capture_tools(path, captures, log, busy, repaint);
    draw_capture_list(captures_snapshot(captures));
  }
  void draw() {
    test::begin_test_window("capture", ImVec2(900, 500));
    content();
    ImGui::End();
  }
  std::string drawn_text() {
    std::string text;
    harness.frame([&] {
      test::begin_test_window("capture", ImVec2(900, 500));
      text = test::logged_text([&] { content(); });
      ImGui::End();
    });
    return text;
  }
  // One frame is drawn first so the button's rect is recorded; the click then lands on its centre.
  void click(std::string_view key) {
    harness.frame([&] { draw(); });
    const auto rect = recorded_rect(key);
    ASSERT_TRUE(rect);
    harness.click(rect->GetCenter(), [&] { draw(); });
  }
  void SetUp() override { set_rect_recording(true); }
  void TearDown() override { set_rect_recording(false); }

  test::ImGuiHarness harness;
  std::string path = "captures.json";
  CaptureList captures;
  LogHandle log = make_shared_log();
  BusyHandle busy = make_busy_flag();
  RepaintHandle repaint = make_repaint_signal();
};

TEST_F(CaptureTools, ClearEmptiesTheListAndLogsNothing) {
  append_capture(captures, {1, "IN", 0, std::nullopt, 9, "5b", "bulk-in 81 1"});
  // The busy flag is set to show that Clear does not wait on a running job.
  set_busy(*busy, true);  // Clear stays enabled while a job runs
  click("clear_captures");
  EXPECT_TRUE(captures_snapshot(captures).empty());
  EXPECT_TRUE(log_snapshot(*log).empty());
  const std::string text = drawn_text();
  // Once the list is empty, its placeholder line is drawn in place of rows.
  EXPECT_NE(text.find("No transfers captured \xE2\x80\x94 use Puppet tab"), std::string::npos) << text;
}

// While busy, clicking Export has no effect: nothing is logged, the flag stays set and the list is
// kept.
TEST_F(CaptureTools, ExportIsDisabledWhileAJobRuns) {
  append_capture(captures, {1, "IN", 0, std::nullopt, 9, "5b", "bulk-in 81 1"});
  set_busy(*busy, true);
  click("export_json");
  EXPECT_TRUE(log_snapshot(*log).empty());
  EXPECT_TRUE(is_busy(*busy));
  EXPECT_EQ(captures_snapshot(captures).size(), 1u);
}

TEST_F(CaptureTools, RowsAreDrawnOldestFirst) {
  append_capture(captures, {1, "IN", 0, std::nullopt, 9, "aa", "first"});
  append_capture(captures, {2, "OUT", 0, std::nullopt, 9, "bb", "second"});
  const std::string text = drawn_text();
  // Rows are identified by their timestamp columns, and the oldest append must appear first in the
  // drawn text.
  const auto first = text.find("+000001ms"), second = text.find("+000002ms");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace varnokt
