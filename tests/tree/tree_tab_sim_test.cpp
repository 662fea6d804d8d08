#include "tree/tree_tab.h"

#include "main/app_state.h"

#include <string>

#include <gtest/gtest.h>

#include "ui/widgets.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "support/sim_machine.h"
#include "tree/endpoint_card.h"
#include "tree/tree_view.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

const ImVec2 kWindow(1200.0f, 7900.0f);

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string draw_tree(ImGuiHarness& gui, const std::optional<DeviceTree>& tree) {
  std::string text;
  gui.frame([&] {
    test::begin_test_window("tree", kWindow);
    text = test::logged_text([&] { draw_tree_tab(tree); });
    ImGui::End();
  });
  return text;
}

struct TreeTabOnTheBench : ::testing::Test {
  void SetUp() override { sim::install(sim::make_bench()); }
  void TearDown() override { sim::install(nullptr); }
};

// Every device of the built-in bench, every section open: whatever ImGui
// asserts on is a failure, and every section and endpoint shows.
TEST_F(TreeTabOnTheBench, EveryDeviceDrawsInFull) {
  const std::vector<UsbDevice> records = enumerate_devices();
  ASSERT_GE(records.size(), 12u);
  ImGuiHarness gui(ImVec2(1280.0f, 8000.0f));
  for (const UsbDevice& record : records) {
    const DeviceTree tree = build_descriptor_tree(record);
    draw_tree(gui, tree);
    const std::string text = draw_tree(gui, tree);
    SCOPED_TRACE(device_header(tree).label);
    EXPECT_TRUE(contains(text, device_header(tree).label)) << text;
    for (const ConfigNode& config : tree.configs) {
      EXPECT_TRUE(contains(text, config_header(config).label));
      for (const InterfaceNode& iface : config.interfaces) {
        EXPECT_TRUE(contains(text, interface_header(config.index, iface).label));
        for (const DecodedField& field : iface.fields) EXPECT_TRUE(contains(text, field.value)) << field.label;
        for (const EndpointNode& endpoint : iface.endpoints)
          EXPECT_TRUE(contains(text, endpoint_card(endpoint).address)) << text;
      }
    }
  }
}

class RefreshTreeOnTheMachine : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    auto& root = machine->add_controller().root_hub();
    root.attach(1, sim::device(0x046D, 0xC077).strings3("Logitech", "Mouse", "")
                       .config(sim::ConfigBuilder().interface(0, 0, 3, 1, 2).endpoint(0x81, 3, 4, 10)));
    root.attach(2, sim::device(0x0781, 0x5567).strings3("SanDisk", "Stick", "")
                       .config(sim::ConfigBuilder().interface(0, 0, 8, 6, 0x50).endpoint(0x81, 2, 512, 0)
                                   .endpoint(0x02, 2, 512, 0)));
  }

  std::size_t index_of(std::uint16_t pid) const {
    for (std::size_t i = 0; i < app.devices.size(); ++i)
      if (app.devices[i].pid == pid) return i;
    ADD_FAILURE() << "no device " << pid;
    return 0;
  }

  AppState app;
};

TEST_F(RefreshTreeOnTheMachine, TheButtonRebuildsTheSelectedTreeFromAFreshEnumeration) {
  refresh_devices(app);
  ASSERT_EQ(app.trees.size(), 2u);
  const std::size_t stick = index_of(0x5567), mouse = index_of(0xC077);
  app.selected_device = stick;
  push_log_line(*app.log, "kept");
  // What the hub walk reads changes on both devices.
  machine->find(0x0781, 0x5567)->usb(0x0300).string(5, u"v2");
  machine->find(0x046D, 0xC077)->usb(0x0300).string(5, u"v2");
  const std::vector<DeviceInfo> devices = app.devices;

  ImGuiHarness gui;
  set_rect_recording(true);
  const auto row = [&] {
    test::begin_test_window("tab", ImVec2(800.0f, 200.0f));
    refresh_tree(app.trees, app.devices, app.selected_device, is_busy(*app.busy));
    ImGui::End();
  };
  gui.frame(row);
  gui.click(recorded_rect("refresh_tree")->GetCenter(), row);
  set_rect_recording(false);

  EXPECT_EQ(app.trees[stick].usb_ver, "3.0");
  EXPECT_EQ(app.trees[stick].extra_strings, (std::vector<std::pair<std::uint8_t, std::string>>{{5, "v2"}}));
  EXPECT_EQ(app.trees[mouse].usb_ver, "2.0");
  EXPECT_TRUE(app.trees[mouse].extra_strings.empty());
  EXPECT_EQ(app.devices, devices);
  EXPECT_EQ(app.selected_device, stick);
  EXPECT_EQ(log_snapshot(*app.log), std::vector<std::string>{"kept"});
  EXPECT_TRUE(machine->unrecognised().empty());

  // The refreshed tree is what the tab draws next.
  EXPECT_TRUE(contains(draw_tree(gui, selected_tree(app.trees, app.selected_device)), "\"v2\""));
}

}  // namespace
}  // namespace varnokt
