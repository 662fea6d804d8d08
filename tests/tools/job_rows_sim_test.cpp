// The three job rows of the Probe, Puppet and Bandwidth tabs start their
// own job on the selected device, which writes the same transcript as the
// job's work called directly.
#include <gtest/gtest.h>

#include "probe/generic.h"
#include "probe/probe_view.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "support/probe_devices.h"
#include "tools/auto_discover.h"
#include "tools/auto_discover_view.h"
#include "tools/bandwidth.h"
#include "tools/bandwidth_view.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// Runs the job body on the calling thread, so a click returns only after the job has finished and
// the log can be read at once.
void run_here(std::function<void()> body) { body(); }

using DrawRow = std::function<void(const JobContext&)>;

class JobRows : public test::ProbeSimTest {
 protected:
  // Adds a vendor device on port 3 and turns on rect recording so that the buttons the rows draw
  // can be looked up by label; TearDown turns it off again.
  void SetUp() override {
    ProbeSimTest::SetUp();
    root->attach(3, test::vendor_device());
    set_rect_recording(true);
  }
  void TearDown() override {
    set_rect_recording(false);
    ProbeSimTest::TearDown();
  }
  // Clicks the row's button and returns the log after the job.
  std::vector<std::string> click(const char* text, const DrawRow& row) {
    // The first frame only draws, to record the button's rectangle; the click on its centre then
    // starts the job through run_here.
    const auto draw = [&] {
      test::begin_test_window("##rows", ImVec2(700.0f, 100.0f));
      row(job);
      ImGui::End();
    };
    harness.frame(draw);
    const auto rect = recorded_rect(text);
    EXPECT_TRUE(rect.has_value()) << text;
    if (rect) harness.click(rect->GetCenter(), draw);
    EXPECT_FALSE(is_busy(*job.busy));
    return log_snapshot(*job.log);
  }

  test::ImGuiHarness harness;
  // The log, busy flag and repaint signal are shared by every job the rows start.
  JobContext job{make_shared_log(), make_busy_flag(), make_repaint_signal()};
};

// The reference transcript comes from calling run_probe directly into sink(), which must succeed.
TEST_F(JobRows, RunDeepProbe) {
  const auto shown =
      click("▶  Run Deep Probe", [](const JobContext& j) { draw_deep_probe(j, 0x16C0, 0x05DC, run_here); });
  ASSERT_TRUE(run_probe(0x16C0, 0x05DC, sink()));
  EXPECT_EQ(shown, lines);
}

TEST_F(JobRows, AutoDiscover) {
  const auto shown =
      click("⚡ Auto-Discover", [](const JobContext& j) { start_auto_discover(j, 0x16C0, 0x05DC, run_here); });
  auto_discover(0x16C0, 0x05DC, sink());
  EXPECT_EQ(shown, lines);
  EXPECT_EQ(shown.front(), "=== Auto-Discover: Control Transfer Sweep ===");
}

TEST_F(JobRows, Calculate) {
  const auto shown =
      click("▶  Calculate", [](const JobContext& j) { draw_bandwidth_tool(j, 0x16C0, 0x05DC, run_here); });
  calculate_bandwidth(0x16C0, 0x05DC, sink());
  EXPECT_EQ(shown, lines);
  EXPECT_EQ(shown.size(), 4u);
}

// The line pushed before the click is gone afterwards, so starting a job clears the shared log; a
// missing PID leaves only the not-found error.
TEST_F(JobRows, AProbeOfAVanishedDeviceLeavesOneLine) {
  push_log_line(*job.log, "earlier run");
  EXPECT_EQ(click("▶  Run Deep Probe", [](const JobContext& j) { draw_deep_probe(j, 0x16C0, 0x0001, run_here); }),
            (std::vector<std::string>{"Error: Device 16C0:0001 not found"}));
}

}  // namespace
}  // namespace varnokt
