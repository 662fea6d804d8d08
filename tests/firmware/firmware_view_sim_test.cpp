// The Firmware tab's rows: the path field and "▶  Read Firmware", which
// empties the log and runs the job on a copy of the path taken at the click.
#include "firmware/firmware_view.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "firmware/read_firmware.h"
#include "support/class_probe_fixture.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// Runs the job on the calling thread, so the log is complete when the click returns and can be
// compared at once.
void run_here(std::function<void()> body) { body(); }

class FirmwareRows : public test::ClassProbeTest {
 protected:
  // Attaches a device with one class 0xFE, subclass 1 interface and a 100-byte image of 0x5A. Rect
  // recording lets widgets be found afterwards by label or id.
  void SetUp() override {
    ClassProbeTest::SetUp();
    sim::Device& d =
        attach(sim::device(0x0483, 0xDF11)
                   .config(sim::ConfigBuilder().interface(0, 0, 0xFE, 1, 2).raw(sim::dfu_functional_descriptor(64))));
    sim::speak_dfu(d, {.image = Bytes(100, 0x5A)});
    std::filesystem::create_directories(machine->temp_folder());
    path = (machine->temp_folder() / "dump.bin").string();
    set_rect_recording(true);
  }
  void TearDown() override {
    set_rect_recording(false);
    ClassProbeTest::TearDown();
  }
  void draw() {
    test::begin_test_window("##firmware", ImVec2(700.0f, 100.0f));
    draw_firmware_path(path);
    draw_firmware_tool(job, 0x0483, 0xDF11, path, run_here);
    ImGui::End();
  }

  test::ImGuiHarness harness;
  JobContext job{make_shared_log(), make_busy_flag(), make_repaint_signal()};
  std::string path;
};

// The earlier line must be gone: the log has to equal what a direct read_firmware call produces,
// which holds only if the click cleared the log first. Busy is false afterwards because run_here
// returns only after the job ends.
TEST_F(FirmwareRows, ClickRunsTheJobOnThePathAsItStands) {
  push_log_line(*job.log, "an earlier run");
  harness.frame([&] { draw(); });
  const auto button = recorded_rect("▶  Read Firmware");
  ASSERT_TRUE(button);
  harness.click(button->GetCenter(), [&] { draw(); });
  EXPECT_FALSE(is_busy(*job.busy));

  std::vector<std::string> direct;
  read_firmware(0x0483, 0xDF11, path, [&](std::string l) { direct.push_back(std::move(l)); });
  EXPECT_EQ(log_snapshot(*job.log), direct);
  EXPECT_EQ(direct.back(), "  Saved to: " + path);
  EXPECT_EQ(std::filesystem::file_size(path), 100u);
}

// Checks that the field is 220 wide and lies wholly above the button.
TEST_F(FirmwareRows, LabelAndFieldOnOneRowButtonDisabledWhileBusy) {
  std::string text;
  harness.frame([&] { text = test::logged_text([&] { draw(); }); });
  EXPECT_NE(text.find("Save to:"), std::string::npos);
  const auto field = recorded_rect("firmware_path");
  const auto button = recorded_rect("▶  Read Firmware");
  ASSERT_TRUE(field && button);
  EXPECT_FLOAT_EQ(field->GetWidth(), 220.0f);
  EXPECT_LT(field->Max.y, button->Min.y);

  // With busy set, a click must add nothing to the log, and the spinner must be recorded.
  set_busy(*job.busy, true);
  harness.click(button->GetCenter(), [&] { draw(); });
  EXPECT_TRUE(log_snapshot(*job.log).empty());  // a disabled button starts nothing
  EXPECT_TRUE(recorded_rect("job_spinner").has_value());
  set_busy(*job.busy, false);
}

}  // namespace
}  // namespace varnokt
