// Whole frames drawn headless over the built-in bench: clicks land where the
// widgets are, and no tab of any device trips an ImGui assertion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "main/details_panel.h"
#include "main/frame.h"
#include "ui/widgets.h"
#include "platform/sim/sim.h"
#include "support/bench_frame.h"
#include "support/imgui_harness.h"

namespace varnokt {
namespace {

class FrameTest : public test::BenchFrameTest {
 protected:
  // Draws a frame before looking up the rect, so that a tab or device set directly just before has
  // been laid out and recorded. It then clicks the rect's centre, drawing the click's frames with
  // update_frame.
  void click(std::string_view key) {
    frame();
    const auto rect = recorded_rect(key);
    ASSERT_TRUE(rect.has_value()) << key;
    harness.click(rect->GetCenter(), [&] { update_frame(app, gui); });
  }
};

// Clicking the selected row a second time clears the selection and puts the tab back to Tree. In
// between, the Probe tab's clear_log button empties the log.
TEST_F(FrameTest, RowClickSelectsAndSecondClickClears) {
  ASSERT_GE(app.devices.size(), 3u);
  click("device_row_2");
  EXPECT_EQ(app.selected_device, 2u);
  click("tab_1");  // Probe
  EXPECT_EQ(app.current_tab, Tab::Probe);
  push_log_line(*app.log, "line");
  click("clear_log");
  EXPECT_TRUE(log_snapshot(*app.log).empty());
  click("device_row_2");
  EXPECT_FALSE(app.selected_device);
  EXPECT_EQ(app.current_tab, Tab::Tree);
}

// The refresh that scan runs clears the selection, so a selection still at 0 after the click shows
// that the disabled button ran nothing.
TEST_F(FrameTest, ScanIsDisabledWhileBusy) {
  click("device_row_0");
  set_busy(*app.busy, true);
  click("scan");
  EXPECT_EQ(app.selected_device, 0u);  // no refresh ran
  set_busy(*app.busy, false);
  click("scan");
  EXPECT_FALSE(app.selected_device);
}

// Each tab gets two frames, and a heading is pushed to the log so that tabs with a log panel have
// a line to draw. By the end, machine->unrecognised() must be empty.
TEST_F(FrameTest, EveryTabOfEveryDeviceDraws) {
  for (std::size_t i = 0; i < app.devices.size(); ++i) {
    app.selected_device = i;
    for (Tab tab : ALL_TABS) {
      SCOPED_TRACE(fmt::format("device {} tab {}", i, tab_label(tab)));
      app.current_tab = tab;
      push_log_line(*app.log, "=== heading ===");
      frame();
      frame();
    }
  }
  // The result blocks, once there is something to show.
  app.selected_device = 0;
  app.driver_query = DriverQueryResult{"usbprint", "10.0.1", "usbprint.inf", std::nullopt, true, false};
  app.power_state = PowerStateResult{"OK", true};
  for (Tab tab : {Tab::Zadig, Tab::Power}) {
    app.current_tab = tab;
    frame();
  }
  EXPECT_TRUE(machine->unrecognised().empty());
}

TEST_F(FrameTest, SomeTabsShowTheLogPanelOnlyWhileItHasLines) {
  app.selected_device = 0;
  const Tab always[] = {Tab::Probe, Tab::Firmware, Tab::Port, Tab::Bandwidth, Tab::Session};
  const Tab when_any[] = {Tab::Puppet, Tab::Zadig, Tab::Power, Tab::Capture};
  const Tab never[] = {Tab::Tree, Tab::Compare, Tab::Hotplug, Tab::WMI};
  // Each check starts from a cleared log, with or without one line, and draws one frame with rect
  // recording on. The panel counts as shown when that frame recorded a log_panel rect.
  auto shown = [&](Tab tab, bool with_lines) {
    clear_log(*app.log);
    if (with_lines) push_log_line(*app.log, "line");
    app.current_tab = tab;
    set_rect_recording(true);
    frame();
    return recorded_rect("log_panel").has_value();
  };
  for (Tab t : always) {
    EXPECT_TRUE(shown(t, false)) << tab_label(t);
    EXPECT_TRUE(shown(t, true)) << tab_label(t);
  }
  for (Tab t : when_any) {
    EXPECT_FALSE(shown(t, false)) << tab_label(t);
    EXPECT_TRUE(shown(t, true)) << tab_label(t);
  }
  for (Tab t : never) EXPECT_FALSE(shown(t, true)) << tab_label(t);
}

TEST_F(FrameTest, PuppetConsoleRunsOnTheSelectedDeviceAndCaptureShowsIt) {
  for (std::size_t i = 0; i < app.devices.size(); ++i)
    if (app.devices[i].vid == 0x1209 && app.devices[i].pid == 0xC0DE) app.selected_device = i;
  ASSERT_TRUE(app.selected_device);
  app.current_tab = Tab::Puppet;
  app.console_input = "ctrl C0 02 0 0";
  click("console_send");
  ASSERT_EQ(app.console_history.entries.size(), 1u);
  EXPECT_EQ(app.console_history.entries[0].reply, "[2 bytes] 1234");
  ASSERT_EQ(captures_snapshot(*app.captures).size(), 1u);
  app.current_tab = Tab::Capture;
  click("clear_captures");
  EXPECT_TRUE(captures_snapshot(*app.captures).empty());
}

TEST_F(FrameTest, SessionLoadReplacesTheLogAndKeepsTheSession) {
  std::filesystem::create_directories(machine->temp_folder());
  app.session_path = (machine->temp_folder() / "frame-session.json").string();
  std::filesystem::remove(app.session_path);  // the bench's temp folder outlives a run
  app.selected_device = 0;
  app.current_tab = Tab::Session;
  push_log_line(*app.log, "before");
  click("load_session");
  // rfind from position 0 matches only a prefix, so the last log line must begin with the error
  // text, since the file is missing at this point.
  EXPECT_EQ(log_snapshot(*app.log).back().rfind("Load error: ", 0), 0u);
  EXPECT_FALSE(app.loaded_session);
  {
    std::ofstream out(app.session_path, std::ios::binary);
    // The vid 4660 in the JSON is 0x1234, which the loaded session must report. Its log_lines
    // replace the log, dropping the "before" line.
    out << R"({"saved_at":"epoch+1d 00:00:00 UTC","device":{"bus":1,"address":2,"port":2,"vid":4660,"pid":22136,)"
           R"("usb_ver":"2.0","class":"VendorSpecific","class_code":255,"sub_code":0,"proto_code":0,)"
           R"("manufacturer":null,"product":null,"serial":null,"speed":"Full","num_configs":1},)"
           R"("log_lines":["one","two"],"bandwidth":[],"transfers":[]})";
  }
  click("load_session");
  EXPECT_EQ(log_snapshot(*app.log), (std::vector<std::string>{"one", "two"}));
  ASSERT_TRUE(app.loaded_session);
  EXPECT_EQ(app.loaded_session->device.vid, 0x1234);
  frame();  // the loaded line draws
  std::filesystem::remove(app.session_path);
}

TEST_F(FrameTest, WmiRunsOnFirstViewAndOnRefreshOnly) {
  machine->set_call_logging(true);
  // Counts the process starts whose detail names the WMI script, among the calls the machine has
  // logged since logging was turned on.
  auto runs = [&] {
    std::size_t n = 0;
    for (const auto& c : machine->calls())
      if (c.op == "CreateProcess" && c.detail.find("varnokt_wmi.ps1") != std::string::npos) ++n;
    return n;
  };
  app.selected_device = 0;
  app.current_tab = Tab::WMI;
  frame();
  frame();
  EXPECT_EQ(runs(), 1u);
  app.current_tab = Tab::Tree;
  frame();
  // Another device on the WMI tab starts no new run, so the first view alone triggers one; only
  // the refresh button starts the second.
  app.selected_device = 1;
  app.current_tab = Tab::WMI;
  frame();
  EXPECT_EQ(runs(), 1u);
  click("wmi_refresh");
  EXPECT_EQ(runs(), 2u);
  EXPECT_FALSE(app.wmi_lines.empty());
}

TEST_F(FrameTest, PowerQueryFillsTheResultAndLogsAStartFailure) {
  app.selected_device = 0;
  app.current_tab = Tab::Power;
  click("query_power_state");
  ASSERT_TRUE(app.power_state);
  EXPECT_EQ(app.power_state->status, "OK");
  EXPECT_TRUE(log_snapshot(*app.log).empty());
  // Without PowerShell the query fails to start: the status falls back to Unknown and the log gets
  // exactly one error line.
  machine->set_powershell_present(false);
  click("query_power_state");
  EXPECT_EQ(app.power_state->status, "Unknown");
  EXPECT_EQ(log_snapshot(*app.log), (std::vector<std::string>{"Error: program not found"}));
}

TEST(FilledButton, DisabledNeverClicksEnabledClicksOnRelease) {
  set_rect_recording(true);
  test::ImGuiHarness h;
  for (bool enabled : {false, true}) {
    int clicks = 0;
    std::vector<int> frames_clicked;
    int frame_no = 0;
    auto draw = [&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::Begin("##w", nullptr, ImGuiWindowFlags_NoDecoration);
      if (filled_button("Go", enabled)) {
        ++clicks;
        frames_clicked.push_back(frame_no);
      }
      record_last_item("go");
      ImGui::End();
      ++frame_no;
    };
    h.frame(draw);
    const auto rect = recorded_rect("go");
    ASSERT_TRUE(rect);
    // The frame count restarts so that frames_clicked counts from the click's first frame. An
    // enabled button must report exactly one click, in frame 2; a disabled one never reports any.
    frame_no = 0;
    h.click(rect->GetCenter(), draw);
    EXPECT_EQ(clicks, enabled ? 1 : 0);
    if (enabled) {
      EXPECT_EQ(frames_clicked, std::vector<int>{2});  // the release frame
    }
  }
  set_rect_recording(false);
}

TEST(HeaderBadges, FourOrFiveWithPaddedBusAndAddress) {
  DeviceInfo d;
  d.vid = 0x046D;
  d.pid = 0xC077;
  d.device_class = UsbClass::Unknown;
  d.speed = "Unknown";
  d.bus = 1;
  d.address = 5;
  auto texts = [](const DeviceInfo& x) {
    std::vector<std::string> t;
    for (const auto& b : header_badges(x)) t.push_back(b.text);
    return t;
  };
  // With no serial set there are four badges, and bus and address are padded to three digits: 5
  // becomes 005 and 123 stays 123. A serial that is present but empty still adds a fifth badge,
  // "S/N " with nothing after it.
  EXPECT_EQ(texts(d), (std::vector<std::string>{"046D:C077", "Unknown", "Unknown", "Bus 001 / Addr 005"}));
  EXPECT_EQ(header_badges(d)[1].color, (Rgb{120, 144, 156}));
  d.address = 123;
  d.serial = "";
  EXPECT_EQ(texts(d).back(), "S/N ");
  EXPECT_EQ(texts(d)[3], "Bus 001 / Addr 123");
  d.serial = "A1";
  EXPECT_EQ(texts(d).size(), 5u);
  EXPECT_EQ(texts(d).back(), "S/N A1");
}

}  // namespace
}  // namespace varnokt
