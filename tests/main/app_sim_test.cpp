/*
 * Tests create_app against a simulated machine. The app it returns is a VarnoktApp whose state has
 * already been filled by a first device refresh, with every other field at its creation value.
 * Creating the app also installs the dark style in the current ImGui context.
 */
#include "main/app.h"

#include <cstring>

#include <gtest/gtest.h>
#include <imgui.h>

#include "main/style.h"
#include "support/imgui_harness.h"
#include "support/sim_machine.h"

namespace varnokt {
namespace {

class CreateApp : public SimMachineTest {
 protected:
  void attach_devices(int count) {
    // Devices hang off the root hub under numbers 1 to count, with vendor 0x1209 and product
    // 0x0100 + i, so the third has pid 0x0102.
    auto& root = machine->add_controller(4).root_hub();
    for (int i = 0; i < count; ++i)
      root.attach(static_cast<std::uint32_t>(i + 1),
                  sim::device(0x1209, static_cast<std::uint16_t>(0x0100 + i)).strings3("Maker", "Gadget", ""));
  }

  std::unique_ptr<App> create() {
    // The context gets a fresh repaint signal and a callback that does nothing.
    GuiContext gui{make_repaint_signal(), [] {}};
    return create_app(gui);
  }

  test::ImGuiHarness harness;
};

// Everything at its creation value except what the first refresh sets.
void expect_defaults(const AppState& s) {
  EXPECT_FALSE(s.selected_device.has_value());
  EXPECT_FALSE(s.compare_a.has_value());
  EXPECT_FALSE(s.compare_b.has_value());
  EXPECT_EQ(s.filter, "");
  EXPECT_EQ(s.firmware_path, "firmware.bin");
  EXPECT_EQ(s.capture_path, "captures.json");
  EXPECT_EQ(s.session_path, "session.json");
  EXPECT_EQ(s.console_input, "");
  EXPECT_TRUE(s.console_history.entries.empty());
  EXPECT_FALSE(s.loaded_session.has_value());
  EXPECT_TRUE(s.wmi_lines.empty());
  EXPECT_FALSE(s.driver_query.has_value());
  EXPECT_FALSE(s.power_state.has_value());
  EXPECT_FALSE(s.wmi_loaded);
  EXPECT_FALSE(s.hotplug_started);  // the first frame starts the monitor
  EXPECT_EQ(s.current_tab, Tab::Tree);
  // The shared handles must exist before the dereferences below; a failure here returns from this
  // helper only.
  ASSERT_TRUE(s.log && s.busy && s.hotplug_events && s.hotplug_running && s.captures);
  EXPECT_TRUE(captures_snapshot(*s.captures).empty());
  EXPECT_TRUE(log_snapshot(*s.log).empty());
  EXPECT_FALSE(is_busy(*s.busy));
  EXPECT_TRUE(events_snapshot(*s.hotplug_events).empty());
  // The run flag starts set even though the monitor has not been started, so the monitor runs as
  // soon as it is.
  EXPECT_TRUE(is_running(*s.hotplug_running));
}

TEST_F(CreateApp, RunsTheFirstRefreshBeforeTheFirstFrame) {
  attach_devices(3);
  const auto app = create();
  const auto* varnokt = dynamic_cast<const VarnoktApp*>(app.get());
  ASSERT_NE(varnokt, nullptr);
  const AppState& s = varnokt->state();
  EXPECT_EQ(s.status, "3 device(s) found");
  ASSERT_EQ(s.devices.size(), 3u);
  EXPECT_EQ(s.trees.size(), 3u);
  // Devices keep enumeration order: index 2 is the third attached device.
  EXPECT_EQ(s.devices[2].pid, 0x0102);
  expect_defaults(s);
}

TEST_F(CreateApp, AMachineWithoutDevicesCountsZero) {
  const auto app = create();
  const AppState& s = dynamic_cast<const VarnoktApp&>(*app).state();
  EXPECT_EQ(s.status, "0 device(s) found");
  EXPECT_TRUE(s.devices.empty());
  EXPECT_TRUE(s.trees.empty());
  expect_defaults(s);
}

TEST_F(CreateApp, InstallsTheDarkStyleInTheCurrentContext) {
  // The expected style is built by applying the same function to a copy of the current style, so
  // the test does not depend on particular colour values.
  ImGuiStyle expected = ImGui::GetStyle();
  apply_dark_style(expected);
  create();
  const ImGuiStyle& installed = ImGui::GetStyle();
  // The colour arrays are compared byte for byte.
  EXPECT_EQ(std::memcmp(installed.Colors, expected.Colors, sizeof expected.Colors), 0);
  EXPECT_EQ(installed.ItemSpacing.x, 6.0f);
  EXPECT_EQ(installed.FramePadding.x, 10.0f);
}

}  // namespace
}  // namespace varnokt
