// The Session tab's buttons, headless: Save waits for a running job, Load
// does not.
#include "session/session_tab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session/session_json.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "support/sim_machine.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// Draws the Session tab's path row and its tools on a simulated machine. click() draws one frame
// to record each widget's rectangle, then clicks the centre of the rectangle recorded under the
// key.
class SessionTab : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    // The folder must exist before the test writes session.json there.
    std::filesystem::create_directories(machine->temp_folder());
    path = (machine->temp_folder() / "session.json").string();
    // Without rectangle recording, recorded_rect finds nothing and every click fails.
    set_rect_recording(true);
  }
  void TearDown() override {
    set_rect_recording(false);
    SimMachineTest::TearDown();
  }
  void draw() {
    test::begin_test_window("session", ImVec2(900, 400));
    draw_session_path(path);
    // The tools share these handles with the test, so after a click the test reads the log, busy
    // flag and loaded session directly.
    draw_session_tools({path, loaded, log, busy, repaint, captures}, device);
    ImGui::End();
  }
  void click(std::string_view key) {
    harness.frame([&] { draw(); });
    const auto rect = recorded_rect(key);
    ASSERT_TRUE(rect) << key;
    harness.click(rect->GetCenter(), [&] { draw(); });
  }

  test::ImGuiHarness harness;
  std::string path;
  std::optional<LoadedSession> loaded;
  LogHandle log = make_shared_log();
  BusyHandle busy = make_busy_flag();
  RepaintHandle repaint = make_repaint_signal();
  CaptureList captures;
  DeviceInfo device;
};

// A file holding one log line is written first, and the busy flag is set as if a job were running.
// Save must leave the log as it is. Load must replace the log with the file's line and fill
// loaded, and busy stays set because Load neither sets nor clears it.
TEST_F(SessionTab, WhileAJobRunsSaveWaitsAndLoadWorks) {
  std::ofstream(path, std::ios::binary) << session_to_json(make_session({"saved line"}, {}, device, {}));
  push_log_line(*log, "current line");
  set_busy(*busy, true);
  click("save_session");
  EXPECT_EQ(log_snapshot(*log), std::vector<std::string>{"current line"});
  click("load_session");
  EXPECT_EQ(log_snapshot(*log), std::vector<std::string>{"saved line"});
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->log_line_count, 1u);
  EXPECT_TRUE(is_busy(*busy));  // Load is no job
}

// Reads the labels from the logged text of a single frame. No click is needed.
TEST_F(SessionTab, TheRowsShowTheirLabels) {
  std::string text;
  harness.frame([&] {
    test::begin_test_window("session", ImVec2(900, 400));
    text = test::logged_text([&] {
      draw_session_path(path);
      draw_session_tools({path, loaded, log, busy, repaint, captures}, device);
    });
    ImGui::End();
  });
  for (const char* part : {"Path:", "Save Session", "Load Session"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

}  // namespace
}  // namespace varnokt
