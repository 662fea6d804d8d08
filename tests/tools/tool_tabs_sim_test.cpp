// The Port, Power and Zadig tabs drawn in whole frames over a simulated
// machine: which buttons clear the log, which wait for a running job, and
// what their jobs leave in the log.
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "main/frame.h"
#include "support/imgui_harness.h"
#include "support/sim_machine.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

using Lines = std::vector<std::string>;

// Each test gets a machine with one printer bound to usbprint and a zadig.exe on disk, with the
// first device selected. A repaint hook wakes the test when a background job finishes.
class ToolTabs : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    sim::Device printer = sim::device(0x03F0, 0x2B17).named("USB Printing Support");
    printer.service = "usbprint";
    machine->add_controller().root_hub().attach(1, printer);
    machine->add_file("C:\\Tools\\zadig.exe");
    // The job's repaint is the only signal the test waits on. Notifying under the same mutex that
    // wait_for_job holds keeps the wake from slipping in between its predicate check and its wait.
    arm_repaint(*gui.repaint, [this] {
      std::lock_guard lock(mutex);
      woken.notify_all();
    });
    set_rect_recording(true);
    app.hotplug_started = true;  // no monitor thread in tests
    refresh_devices(app);
    app.selected_device = 0;
  }
  // Teardown undoes setup in reverse order. The last check fails the test if any script reached
  // the machine that it did not recognise.
  void TearDown() override {
    set_rect_recording(false);
    disarm_repaint(*gui.repaint);
    EXPECT_TRUE(machine->unrecognised().empty());
    SimMachineTest::TearDown();
  }
  void frame() {
    harness.frame([&] { update_frame(app, gui); });
  }
  // A frame is drawn first so the button's rect gets recorded; the click then lands on its centre
  // in a second frame.
  void click(std::string_view key) {
    frame();
    const auto rect = recorded_rect(key);
    ASSERT_TRUE(rect.has_value()) << key;
    harness.click(rect->GetCenter(), [&] { update_frame(app, gui); });
  }
  bool shown(std::string_view key) {
    set_rect_recording(true);  // forgets what earlier frames drew
    frame();
    return recorded_rect(key).has_value();
  }
  // The job's own repaint comes after it cleared the busy flag.
  void wait_for_job() {
    std::unique_lock lock(mutex);
    // Ten seconds bounds the wait, so a job that never clears busy fails the test instead of
    // hanging it.
    ASSERT_TRUE(woken.wait_for(lock, std::chrono::seconds(10), [&] { return !is_busy(*app.busy); }));
  }
  Lines log() const { return log_snapshot(*app.log); }

  test::ImGuiHarness harness;
  AppState app;
  GuiContext gui{make_repaint_signal(), {}};
  std::mutex mutex;
  std::condition_variable woken;
};

TEST_F(ToolTabs, PortQueryClearsTheLogAndReportsThere) {
  app.current_tab = Tab::Port;
  push_log_line(*app.log, "an older line");
  // The query clears the log before it runs, so the older line is gone and the first entry is the
  // query's own header.
  click("port_query");
  wait_for_job();
  const Lines lines = log();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "  Querying port for 03F0:2B17");
  EXPECT_EQ(lines.back(), "  PnP re-scan triggered");
}

TEST_F(ToolTabs, PortQueryWaitsForARunningJob) {
  app.current_tab = Tab::Port;
  // With busy set, the click starts nothing and leaves the log alone.
  set_busy(*app.busy, true);
  push_log_line(*app.log, "from the running job");
  click("port_query");
  EXPECT_EQ(log(), Lines{"from the running job"});
  EXPECT_EQ(machine->count_calls("CreateProcess"), 1u);  // the refresh's enumeration only
}

TEST_F(ToolTabs, PowerButtonsComeWithTheStatusAndAppendToTheLog) {
  app.current_tab = Tab::Power;
  // The power buttons appear only after the power state has been queried.
  EXPECT_FALSE(shown("power_cycle"));
  click("query_power_state");
  EXPECT_TRUE(shown("power_cycle"));
  push_log_line(*app.log, "kept");
  click("selective_suspend_on");
  wait_for_job();
  click("power_cycle");
  wait_for_job();
  EXPECT_EQ(log(), (Lines{"kept", "SelectiveSuspendEnabled set to 1 for USB Printing Support\r\nReconnect device to apply.",
                          "Power-cycled: USB Printing Support"}));
  // The status rows are not refreshed by the jobs.
  EXPECT_FALSE(app.power_state->selective_suspend);
}

TEST_F(ToolTabs, PowerButtonsWaitForARunningJob) {
  app.current_tab = Tab::Power;
  click("query_power_state");
  set_busy(*app.busy, true);
  for (const char* key : {"selective_suspend_on", "selective_suspend_off", "power_cycle"}) click(key);
  EXPECT_TRUE(log().empty());
}

TEST_F(ToolTabs, QueryDriverAndZadigWorkWhileAJobRunsAndResetWaits) {
  app.current_tab = Tab::Zadig;
  EXPECT_FALSE(shown("reset_driver"));
  set_busy(*app.busy, true);
  // Driver query and Zadig launch both run while busy. The printer's usbprint service is reported,
  // and WinUSB is flagged as needed.
  click("query_driver");
  ASSERT_TRUE(app.driver_query);
  EXPECT_EQ(app.driver_query->service, "usbprint");
  EXPECT_TRUE(app.driver_query->needs_winusb);
  EXPECT_EQ(app.driver_query->zadig_path, "C:\\Tools\\zadig.exe");
  EXPECT_FALSE(shown("download_zadig"));
  click("launch_zadig");
  EXPECT_EQ(log(), Lines{"Launching Zadig: C:\\Tools\\zadig.exe"});
  // Reset waits for the running job, so the log still holds only the launch line.
  click("reset_driver");
  EXPECT_EQ(log().size(), 1u);
  set_busy(*app.busy, false);
  click("reset_driver");
  wait_for_job();
  EXPECT_EQ(log(), (Lines{"Launching Zadig: C:\\Tools\\zadig.exe", "Driver reset triggered for USB Printing Support"}));
}

TEST_F(ToolTabs, WithoutZadigTheDownloadButtonShowsAndAFailedStartSaysSo) {
  // Starting cmd.exe fails with OS error 2, and the log shows the system's message with that code
  // appended.
  machine->set_start_error("cmd.exe", 2);
  app.current_tab = Tab::Zadig;
  // An empty query result carries no Zadig path, and with it the download button is shown.
  app.driver_query = DriverQueryResult{};
  EXPECT_TRUE(shown("download_zadig"));
  click("download_zadig");
  EXPECT_EQ(log(), Lines{"Cannot open the download page: The system cannot find the file specified. (os error 2)"});
}

TEST_F(ToolTabs, ADriverQueryWhosePowerShellCannotStartSaysWhyInTheLog) {
  machine->set_powershell_present(false);
  app.current_tab = Tab::Zadig;
  click("query_driver");
  ASSERT_TRUE(app.driver_query);
  // When PowerShell cannot start, the query still yields a result with service set to unknown, and
  // the reason goes to the log.
  EXPECT_EQ(app.driver_query->service, "unknown");
  EXPECT_EQ(log(), Lines{"Error: program not found"});
}

}  // namespace
}  // namespace varnokt
