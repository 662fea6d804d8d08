#include "ui/job_button.h"

#include <gtest/gtest.h>

#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

constexpr const char* kText = "▶  Run It";

// Runs the body at once on the caller's thread, so a click's whole job
// ends inside the frame that made it.
void run_here(std::function<void()> body) { body(); }

class JobButton : public ::testing::Test {
 protected:
  void SetUp() override {
    set_rect_recording(true);
    arm_repaint(*job.repaint, [] {});  // as the runner does once the window exists
  }
  void TearDown() override { set_rect_recording(false); }

  void draw() {
    test::begin_test_window("##job", ImVec2(600.0f, 200.0f));
    clicked = job_button(kText, job, work, run_here) || clicked;
    ImGui::End();
  }
  void frame() {
    harness.frame([&] { draw(); });
  }
  void click() {
    frame();
    const auto rect = recorded_rect(kText);
    ASSERT_TRUE(rect.has_value());
    harness.click(rect->GetCenter(), [&] { draw(); });
  }

  test::ImGuiHarness harness;
  JobContext job{make_shared_log(), make_busy_flag(), make_repaint_signal()};
  int runs = 0;
  bool clicked = false;
  std::vector<std::string> seen_at_start;
  JobWork work = [this](const LogHandle& log) {
    ++runs;
    seen_at_start = log_snapshot(*log);
    EXPECT_TRUE(is_busy(*job.busy));
    push_log_line(*log, "done");
  };
};

TEST_F(JobButton, AClickEmptiesTheLogThenRunsTheJobUnderTheBusyFlag) {
  push_log_line(*job.log, "old line");
  click();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(seen_at_start.empty());
  EXPECT_EQ(log_snapshot(*job.log), (std::vector<std::string>{"done"}));
  EXPECT_FALSE(is_busy(*job.busy));
  EXPECT_TRUE(take_repaint_request(*job.repaint));  // the job's end asks for a frame
}

TEST_F(JobButton, WhileAnyJobRunsItIsDisabledAndTheSpinnerTurns) {
  set_busy(*job.busy, true);
  take_repaint_request(*job.repaint);
  click();
  EXPECT_FALSE(clicked);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(recorded_rect("job_spinner").has_value());
  EXPECT_TRUE(take_repaint_request(*job.repaint));  // the spinner keeps frames coming
  // Beside the button, centred on its height.
  const ImRect button = *recorded_rect(kText), spin = *recorded_rect("job_spinner");
  EXPECT_GT(spin.Min.x, button.Max.x);
  EXPECT_FLOAT_EQ(spin.GetCenter().y, button.GetCenter().y);
}

TEST_F(JobButton, NoSpinnerWhileIdle) {
  frame();
  EXPECT_FALSE(recorded_rect("job_spinner").has_value());
  EXPECT_FALSE(take_repaint_request(*job.repaint));
}

}  // namespace
}  // namespace varnokt
