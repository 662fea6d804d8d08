/*
 * Draws the Tree tab against the simulated bench and the simulated machine rather than hand-made
 * trees. draw_tree runs one ImGui frame and returns what the tab logged. The bench tests enumerate
 * every simulated device and build its tree. They check that every header, field and endpoint
 * address appears, and that grid cells are neither cut short nor drawn outside their clip
 * rectangle. The machine test changes the simulated devices, clicks Refresh Tree and checks that
 * only the selected tree is rebuilt.
 */
#include "tree/tree_tab.h"

#include "main/app_state.h"

#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "ui/fonts.h"
#include "ui/widgets.h"
#include <imgui_internal.h>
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
  // Installing the bench makes enumerate_devices read simulated devices. TearDown installs nullptr
  // so later tests do not see the bench.
  void SetUp() override { sim::install(sim::make_bench()); }
  void TearDown() override { sim::install(nullptr); }
};

// Every device of the built-in bench, every section open: whatever ImGui
// asserts on is a failure, and every section and endpoint shows.
TEST_F(TreeTabOnTheBench, EveryDeviceDrawsInFull) {
  const std::vector<UsbDevice> records = enumerate_devices();
  // Requiring at least twelve records stops the loop from passing by drawing nothing.
  ASSERT_GE(records.size(), 12u);
  ImGuiHarness gui(ImVec2(1280.0f, 8000.0f));
  for (const UsbDevice& record : records) {
    const DeviceTree tree = build_descriptor_tree(record);
    draw_tree(gui, tree);
    // Only the second frame's text is checked; the first frame is drawn and its text dropped.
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

// The grid cells of `rows` as drawn under `grid_id`: each whole, its item
// as wide as its text and inside the clip rectangle it was drawn under.
void expect_grid_whole(std::string_view grid_id, const std::vector<GridRow>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t p = 0; p < rows[r].size(); ++p)
      for (const bool is_key : {true, false}) {
        const std::string& text = is_key ? rows[r][p].key : rows[r][p].value;
        // Each pair spans two grid columns, key then value. For example, the value of pair 1 is
        // column 2 × 1 + 1 = 3.
        const std::string key = grid_cell_key(grid_id, r, 2 * p + (is_key ? 0 : 1));
        SCOPED_TRACE(key + " " + text);
        const std::optional<ImRect> rect = recorded_rect(key);
        const std::optional<ImRect> clip = recorded_clip_rect(key);
        ASSERT_TRUE(rect && clip);
        // Keys are drawn in the small font and values in the monospace font, so the expected width
        // must be measured with the same font.
        ImFont* font = text_font(is_key ? TextStyle::Small : TextStyle::Monospace);
        const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
        // The item width must equal the text width rounded up, within 0.01. A cell trimmed to fit
        // its column fails here.
        EXPECT_NEAR(rect->GetWidth(), std::ceil(width), 0.01f);
        EXPECT_TRUE(clip->Contains(*rect)) << "item " << rect->Min.x << ".." << rect->Max.x << ", clip "
                                           << clip->Min.x << ".." << clip->Max.x;
      }
}

// Choosing one device after another: in the first frame that draws a
// device's tree, every key and value of its summary and configuration
// grids shows whole.
TEST_F(TreeTabOnTheBench, GridTextsAreWholeInTheFirstFrame) {
  const std::vector<UsbDevice> records = enumerate_devices();
  ASSERT_GE(records.size(), 12u);
  ImGuiHarness gui(ImVec2(1280.0f, 8000.0f));
  set_rect_recording(true);
  for (const UsbDevice& record : records) {
    const DeviceTree tree = build_descriptor_tree(record);
    SCOPED_TRACE(device_header(tree).label);
    set_rect_recording(true);  // forget the previous device's cells
    // Each device is drawn only once, so the cells checked are those of the first frame that shows
    // its tree.
    draw_tree(gui, tree);
    expect_grid_whole(kSummaryGridId, summary_rows(tree));
    for (const ConfigNode& config : tree.configs) expect_grid_whole(config_grid_id(config), config_rows(config));
  }
  // Recording is switched off so later tests start without it.
  set_rect_recording(false);
}

class RefreshTreeOnTheMachine : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    auto& root = machine->add_controller().root_hub();
    // Two devices sit on root-hub ports 1 and 2. Their VID:PID pairs match what index_of and the
    // test look up.
    root.attach(1, sim::device(0x046D, 0xC077).strings3("Logitech", "Mouse", "")
                       .config(sim::ConfigBuilder().interface(0, 0, 3, 1, 2).endpoint(0x81, 3, 4, 10)));
    root.attach(2, sim::device(0x0781, 0x5567).strings3("SanDisk", "Stick", "")
                       .config(sim::ConfigBuilder().interface(0, 0, 8, 6, 0x50).endpoint(0x81, 2, 512, 0)
                                   .endpoint(0x02, 2, 512, 0)));
  }

  std::size_t index_of(std::uint16_t pid) const {
    for (std::size_t i = 0; i < app.devices.size(); ++i)
      if (app.devices[i].pid == pid) return i;
    // A missing PID is recorded as a non-fatal failure, and 0 is returned so the caller can go on.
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
  // Both devices changed, but only the stick is selected, so the mouse's tree must keep its old
  // contents after the click.
  const std::vector<DeviceInfo> devices = app.devices;

  ImGuiHarness gui;
  set_rect_recording(true);
  const auto row = [&] {
    test::begin_test_window("tab", ImVec2(800.0f, 200.0f));
    // refresh_tree is called without an enumerator argument, so the click enumerates the simulated
    // machine.
    refresh_tree(app.trees, app.devices, app.selected_device, is_busy(*app.busy));
    ImGui::End();
  };
  // The first frame records the button's rect, and the click frame then presses its centre.
  gui.frame(row);
  gui.click(recorded_rect("refresh_tree")->GetCenter(), row);
  set_rect_recording(false);

  EXPECT_EQ(app.trees[stick].usb_ver, "3.0");
  EXPECT_EQ(app.trees[stick].extra_strings, (std::vector<std::pair<std::uint8_t, std::string>>{{5, "v2"}}));
  // The mouse was also changed on the machine but was not selected, so its tree still shows 2.0
  // and no extra strings.
  EXPECT_EQ(app.trees[mouse].usb_ver, "2.0");
  EXPECT_TRUE(app.trees[mouse].extra_strings.empty());
  EXPECT_EQ(app.devices, devices);
  EXPECT_EQ(app.selected_device, stick);
  // Refreshing neither cleared the log nor wrote to it.
  EXPECT_EQ(log_snapshot(*app.log), std::vector<std::string>{"kept"});
  EXPECT_TRUE(machine->unrecognised().empty());

  // The refreshed tree is what the tab draws next.
  EXPECT_TRUE(contains(draw_tree(gui, selected_tree(app.trees, app.selected_device)), "\"v2\""));
}

}  // namespace
}  // namespace varnokt
