/*
 * Tests the AppState helpers. filtered_indices matches a filter against product, manufacturer,
 * VID:PID and class name with Unicode case folding. refresh_devices replaces the device lists and
 * clears what depends on the old list, but keeps the comparison picks, filter, tab and hotplug
 * history. Further tests cover the row and tab clicks that decide when the log is cleared, the
 * once-only monitor start, bounds on the selected index and the loaded-session summary line.
 */
#include "main/app_state.h"

#include <gtest/gtest.h>

#include "support/usb_records.h"

namespace varnokt {
namespace {

// Only ids, class, product and manufacturer are set, the fields the filter looks at.
DeviceInfo info(std::uint16_t vid, std::uint16_t pid, UsbClass cls, std::optional<std::string> product,
                std::optional<std::string> manufacturer = std::nullopt) {
  DeviceInfo d;
  d.vid = vid;
  d.pid = pid;
  d.device_class = cls;
  d.product = std::move(product);
  d.manufacturer = std::move(manufacturer);
  return d;
}

TEST(FilterDevices, MatchesNameIdsClassAndManufacturer) {
  const DeviceInfo hub = info(0x1D6B, 0x0002, UsbClass::Hub, "Root Hub");
  const DeviceInfo mouse = info(0x046D, 0xC077, UsbClass::Hid, "USB Optical Mouse", "Logitech");
  const DeviceInfo bare = info(0x1234, 0xABCD, UsbClass::VendorSpecific, std::nullopt);
  const DeviceInfo camera = info(0x04A9, 0x3218, UsbClass::Imaging, "Caméra ÉCLAIR", "Ñandú");
  // Each case lists which of the four devices must pass the filter.
  struct Case {
    const char* filter;
    bool hub, mouse, bare, camera;
  } cases[] = {
      {"", true, true, true, true},
      {"1D6B", true, false, false, false},       // upper case typed: lower-cased before the test
      {"1d6b:0002", true, false, false, false},
      {"hid", false, true, false, false},        // through the class name "HID"
      {"logi", false, true, false, false},       // manufacturer
      {"mouse ", false, false, false, false},    // not trimmed: the trailing blank must match
      {"optical mouse", false, true, false, false},
      {"1234:abcd", false, false, true, false},  // no product: found by VID:PID
      {"ABCD", false, false, true, false},
      {"vendor-specific", false, false, true, false},
      {"CAMÉRA", false, false, false, true},     // non-ASCII case folding
      {"éclair", false, false, false, true},
      {"ñandú", false, false, false, true},
      {"imaging/scanner", false, false, false, true},
  };
  // A fresh AppState per case, so nothing carries over from the previous filter.
  for (const auto& c : cases) {
    AppState app;
    app.devices = {hub, mouse, bare, camera};
    app.filter = c.filter;
    // Returns indices into app.devices, so membership of 0 to 3 identifies each device.
    const auto kept = filtered_indices(app);
    auto has = [&](std::size_t i) { return std::find(kept.begin(), kept.end(), i) != kept.end(); };
    EXPECT_EQ(has(0), c.hub) << c.filter;
    EXPECT_EQ(has(1), c.mouse) << c.filter;
    EXPECT_EQ(has(2), c.bare) << c.filter;
    EXPECT_EQ(has(3), c.camera) << c.filter;
  }
}

TEST(FilterDevices, FoldsCaseAsUnicodeDoes) {
  // Filter and product differ only in case, outside ASCII too; final sigma must fold to the same
  // letter as the medial one for both directions to match.
  const std::pair<const char*, const char*> cases[] = {
      {"ά", "Άλφα"},               // accented Greek capital
      {"ӂ", "Ӂ reader"},           // Cyrillic U+04C1
      {"ɓ", "Ɓeta"},               // Latin Extended-B
      {"odos", "ODOS"},
      {"οδος", "ΟΔΟΣ"},            // word-final sigma on both sides
      {"ΟΔΟΣ", "οδος"},
  };
  for (const auto& [filter, product] : cases) {
    AppState app;
    app.devices = {info(0x1234, 0x5678, UsbClass::Hid, product)};
    app.filter = filter;
    EXPECT_EQ(filtered_indices(app).size(), 1u) << filter << " / " << product;
  }
}

using test::usb_record;

TEST(RefreshDevices, ClearsWhatItMustAndKeepsTheRest) {
  AppState app;
  app.selected_device = 1;
  app.compare_a = 0;
  app.compare_b = 7;
  app.power_state = PowerStateResult{"OK", true};
  app.filter = "mouse";
  app.current_tab = Tab::Power;
  app.wmi_lines = {"line"};
  app.wmi_loaded = true;
  push_log_line(*app.log, "old line");
  append_events(*app.hotplug_events, {{1, 2, HotplugKind::Connected}});
  // The enumerator is passed in as a callable, so the test decides which devices the refresh sees.
  refresh_devices(app, [] { return std::vector<UsbDevice>{usb_record(1, 2), usb_record(3, 4)}; });
  // The selection and power state are cleared, and so is the log.
  EXPECT_FALSE(app.selected_device);
  EXPECT_FALSE(app.power_state);
  EXPECT_TRUE(log_snapshot(*app.log).empty());
  EXPECT_EQ(app.status, "2 device(s) found");
  ASSERT_EQ(app.devices.size(), 2u);
  ASSERT_EQ(app.trees.size(), 2u);
  EXPECT_EQ(app.devices[1].vid, 3);
  EXPECT_EQ(app.trees[1].vid, 3);  // trees and devices in the same order
  // Kept across a refresh:
  EXPECT_EQ(app.compare_a, 0u);
  EXPECT_EQ(app.compare_b, 7u);
  EXPECT_EQ(app.filter, "mouse");
  EXPECT_EQ(app.current_tab, Tab::Power);
  EXPECT_EQ(app.wmi_lines.size(), 1u);
  EXPECT_EQ(events_snapshot(*app.hotplug_events).size(), 1u);

  // An empty enumeration still refreshes and reports a count of 0.
  refresh_devices(app, [] { return std::vector<UsbDevice>{}; });
  EXPECT_EQ(app.status, "0 device(s) found");
  EXPECT_TRUE(app.devices.empty());
}

TEST(DeviceRowClick, TogglesAndResets) {
  AppState app;
  app.devices.resize(3);
  app.current_tab = Tab::Probe;
  app.power_state = PowerStateResult{};
  push_log_line(*app.log, "x");
  // Selecting a row also switches to Tree and clears the power state and the log.
  click_device_row(app, 2);
  EXPECT_EQ(app.selected_device, 2u);
  EXPECT_EQ(app.current_tab, Tab::Tree);
  EXPECT_FALSE(app.power_state);
  EXPECT_TRUE(log_snapshot(*app.log).empty());
  app.current_tab = Tab::WMI;
  click_device_row(app, 2);  // the selected row again: no selection
  EXPECT_FALSE(app.selected_device);
  EXPECT_EQ(app.current_tab, Tab::Tree);
  // Clicking a different row moves the selection instead of clearing it.
  click_device_row(app, 0);
  click_device_row(app, 1);
  EXPECT_EQ(app.selected_device, 1u);
}

TEST(TabClick, OnlyTreeHotplugWmiAndSessionKeepTheLog) {
  // Every tab is clicked while it is already current, so the rule holds without a tab change.
  for (Tab tab : ALL_TABS) {
    AppState app;
    app.current_tab = tab;  // also a click on the tab already shown
    push_log_line(*app.log, "line");
    click_tab(app, tab);
    EXPECT_EQ(app.current_tab, tab);
    const bool kept = !log_snapshot(*app.log).empty();
    // Only these four tabs keep the log; clicking any other tab clears it.
    const bool keeps = tab == Tab::Tree || tab == Tab::Hotplug || tab == Tab::WMI || tab == Tab::Session;
    EXPECT_EQ(kept, keeps) << tab_label(tab);
  }
}

TEST(HotplugMonitorStart, HappensOnceOnly) {
  AppState app;
  int started = 0;
  // The starter never runs the function it is given; it only counts start attempts.
  const ThreadStarter count = [&](std::function<void()>) { ++started; };
  const auto repaint = make_repaint_signal();
  // The second call sees hotplug_started and does not call the starter again.
  start_hotplug_monitor_once(app, repaint, count);
  start_hotplug_monitor_once(app, repaint, count);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(app.hotplug_started);
}

TEST(SelectedDevice, IndexPastTheEndIsNoSelection) {
  AppState app;
  app.devices.resize(2);
  // Index 2 with two devices is past the end, so the helper returns nullptr instead of reading out
  // of range.
  app.selected_device = 2;
  EXPECT_EQ(selected_device_info(app), nullptr);
  app.selected_device = 1;
  // The result points into app.devices itself.
  EXPECT_EQ(selected_device_info(app), &app.devices[1]);
}

}  // namespace
}  // namespace varnokt

#include "main/central_panel.h"

namespace varnokt {
namespace {

// Without a product the device shows as four-digit upper-case hex VID:PID, so 0x4B4 and 0xA become
// 04B4:000A; once a product is set it replaces the ids. The time text is inserted as given.
TEST(LoadedSessionLine, NamesTheDeviceByProductOrIds) {
  DeviceInfo d;
  d.vid = 0x4B4;
  d.pid = 0xA;
  EXPECT_EQ(loaded_session_text(d, "2026-12-15 20:00:00", 3, 0),
            "Loaded: 04B4:000A  |  2026-12-15 20:00:00  |  3 log lines  0 captures");
  d.product = "Gadget";
  EXPECT_EQ(loaded_session_text(d, "t", 0, 2), "Loaded: Gadget  |  t  |  0 log lines  2 captures");
}

}  // namespace
}  // namespace varnokt
