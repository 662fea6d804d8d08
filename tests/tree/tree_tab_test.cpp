/*
 * Drives the Tree tab through ImGui frames with hand-built trees. It reads back the text the tab
 * logs, the rectangles it records and the open state ImGui stores for each section. headset builds
 * one device whose single configuration covers each kind of interface body. The TreeTab fixture
 * draws or clicks a frame and looks up ImGui's storage by section-id path. RefreshTreeButton adds
 * an AppState and a counting enumerator to check what the Refresh Tree button changes.
 */
#include "tree/tree_tab.h"

#include "main/app_state.h"

#include <string>

#include <gtest/gtest.h>

#include "support/usb_records.h"
#include <imgui_internal.h>

#include "ui/widgets.h"
#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "tree/endpoint_card.h"
#include "usb/classes/device_info.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  // Matches are counted without overlap, because each search resumes after the previous match. For
  // example, "aa" occurs once in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

EndpointNode endpoint(std::uint8_t address, TransferType type, std::uint64_t interval_us) {
  EndpointNode e;
  e.address = address;
  e.is_out = (address & 0x80) == 0;
  e.transfer_type = type;
  e.max_packet = 64;
  e.interval_us = interval_us;
  return e;
}

InterfaceNode interface(std::uint8_t number, std::uint8_t alternate, UsbClass cls, std::uint8_t code) {
  InterfaceNode i;
  i.number = number;
  i.alternate = alternate;
  i.interface_class = cls;
  i.class_code = code;
  return i;
}

// One configuration whose interfaces show every kind of body: decoded
// fields over extra bytes, raw extra bytes, no endpoints, and the same
// interface number at two alternate settings.
DeviceTree headset(std::uint16_t vid = 0x0D8C, std::optional<std::string> product = "Headset") {
  DeviceTree t;
  t.vid = vid;
  t.pid = 0x0014;
  t.bus = 1;
  t.port = 4;
  t.port_chain = {1, 7, 2};
  t.usb_ver = "1.1";
  t.speed = "12 Mbit/s (Full)";
  t.device_class = UsbClass::Audio;
  t.class_code = 0x01;
  t.max_packet0 = 8;
  t.product = std::move(product);
  t.extra_strings = {{5, "v1.2"}};

  ConfigNode c;
  // interface_count is a plain field. The nodes below hold three interface numbers, one of them at
  // two alternate settings.
  c.interface_count = 4;
  c.max_power_ma = 100;

  InterfaceNode hid = interface(3, 0, UsbClass::Hid, 0x03);
  // This interface has both extra bytes and decoded fields, so its body shows the fields and not
  // "Extra (9 B)".
  hid.extra = {0x09, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, 0x3C, 0x00};
  hid.fields = {{"HID bcdHID", "1.11"}, {"HID Report Descriptor length", "60 bytes"}};
  // 125 << 9 is 64000 µs, which is drawn as "  Interval 64ms".
  hid.endpoints = {endpoint(0x87, TransferType::Interrupt, 125 << 9)};

  InterfaceNode control = interface(0, 0, UsbClass::Audio, 0x01);
  // With extra bytes and no fields, this interface shows the raw line "Extra (3 B): 032401".
  control.extra = {0x03, 0x24, 0x01};

  InterfaceNode idle = interface(1, 0, UsbClass::Audio, 0x01);
  // Interface 1 at settings 0 and 2 gives two sections, with ids ending _1_0 and _1_2.
  InterfaceNode streaming = interface(1, 2, UsbClass::Audio, 0x01);
  EndpointNode iso = endpoint(0x01, TransferType::Isochronous, 1000);
  iso.extra = {0x07, 0x25};
  // The bulk endpoint is given an interval, yet the tab draws none for it.
  streaming.endpoints = {iso, endpoint(0x82, TransferType::Bulk, 1000)};

  c.interfaces = {control, idle, streaming, hid};
  t.configs = {c};
  return t;
}

struct TreeTab : ::testing::Test {
  ImGuiHarness gui{ImVec2(1280.0f, 3000.0f)};
  std::string text;

  // Rect recording must be on, so that click and the hover tests can find items by key.
  void SetUp() override { set_rect_recording(true); }
  void TearDown() override { set_rect_recording(false); }

  void draw(const std::function<void()>& body) {
    gui.frame([&] {
      test::begin_test_window("tree", ImVec2(1200.0f, 2900.0f));
      text = test::logged_text(body);
      ImGui::End();
    });
  }
  void draw(const std::optional<DeviceTree>& tree) {
    draw([&] { draw_tree_tab(tree); });
  }

  void click(std::string_view key, const std::function<void()>& body) {
    // The rect comes from the last frame drawn, so an item can be clicked only after a frame has
    // drawn it.
    const std::optional<ImRect> r = recorded_rect(key);
    ASSERT_TRUE(r.has_value()) << key;
    gui.click(r->GetCenter(), [&] {
      test::begin_test_window("tree", ImVec2(1200.0f, 2900.0f));
      text = test::logged_text(body);
      ImGui::End();
    });
    // The pointer is moved off the window so that it hovers over nothing in later frames.
    gui.move_mouse(ImVec2(-1.0f, -1.0f));
  }

  // The open state ImGui keeps for a section, by the chain of section ids;
  // a section never toggled has its default, open.
  static std::optional<bool> open_state(std::initializer_list<const char*> path) {
    ImGuiWindow* window = ImGui::FindWindowByName("tree");
    if (window == nullptr) return std::nullopt;
    ImGuiID id = window->ID;
    // Each part is hashed with the previous id as its seed, starting from the window's id. This is
    // how ImGui builds ids for nested PushID scopes.
    for (const char* part : path) id = ImHashStr(part, 0, id);
    return window->StateStorage.GetInt(id, 1) != 0;
  }
};

TEST_F(TreeTab, WithoutATreeShowsThePrompt) {
  draw(std::optional<DeviceTree>());
  EXPECT_TRUE(contains(text, "Tree not available — click Refresh Tree")) << text;
}

TEST_F(TreeTab, EverySectionStartsOpenAndDrawsItsBody) {
  draw(headset());
  for (const char* part :
       {"⬡  Headset [0D8C:0014]", "VID:PID", "0D8C:0014", "001 / 004", "0x01 / 0x00 / 0x00  (Audio)", "8 B",
        "1 → 7 → 2", "📝  String Descriptors", "iProduct", "\"Headset\"", "[5]", "\"v1.2\"", "⊞  Configuration 1",
        "Interfaces", "100 mA", "  ◈  Interface 0  —  Audio", "Class 0x01", "Extra (3 B): 032401",
        "  ◈  Interface 1  —  Audio", "(no endpoints)", "  ◈  Interface 1.2  —  Audio", "EP 0x01", "ISO", "MaxPkt 64 B",
        "  Interval 1ms", "  extra: 0725", "EP 0x82", "BULK", "  ◈  Interface 3  —  HID", "HID bcdHID", "1.11",
        "EP 0x87", "INT", "  Interval 64ms"})
    EXPECT_TRUE(contains(text, part)) << part << "\n" << text;
  // Decoded fields replace the raw bytes of the same interface.
  EXPECT_FALSE(contains(text, "Extra (9 B)")) << text;
  // Each section's id path starts at the device id. An interface id holds the configuration index,
  // the interface number and the alternate setting.
  for (auto path : {std::initializer_list<const char*>{"dev_0d8c_0014"}, {"dev_0d8c_0014", "str_0d8c"},
                    {"dev_0d8c_0014", "cfg_0"}, {"dev_0d8c_0014", "cfg_0", "iface_0_1_2"}})
    EXPECT_EQ(open_state(path), true) << *path.begin();
}

TEST_F(TreeTab, BulkEndpointsShowNoInterval) {
  DeviceTree t = headset();
  t.configs[0].interfaces = {interface(0, 0, UsbClass::MassStorage, 0x08)};
  // The 125 µs interval is set, but the bulk endpoint still shows none.
  t.configs[0].interfaces[0].endpoints = {endpoint(0x81, TransferType::Bulk, 125)};
  draw(t);
  EXPECT_TRUE(contains(text, "EP 0x81")) << text;
  EXPECT_FALSE(contains(text, "Interval")) << text;
}

TEST_F(TreeTab, WithoutStringsThereIsNoStringSection) {
  // There is no product and there are no extra strings, and headset sets no other strings, so the
  // string section has nothing to show.
  DeviceTree t = headset(0x0D8C, std::nullopt);
  t.extra_strings.clear();
  draw(t);
  EXPECT_TRUE(contains(text, "⬡  Unknown Device [0D8C:0014]")) << text;
  EXPECT_FALSE(contains(text, "String Descriptors")) << text;
}

TEST_F(TreeTab, AClosedSectionSkipsItsBodyAndOthersStayOpen) {
  const DeviceTree t = headset();
  draw(t);
  EXPECT_EQ(count(text, "(no endpoints)"), 2u) << text;  // interfaces 0 and 1
  // Clicking the header of interface 1 at setting 0 closes only that section; setting 2 keeps its
  // own state.
  click("iface_0_1_0", [&] { draw_tree_tab(t); });
  EXPECT_EQ(open_state({"dev_0d8c_0014", "cfg_0", "iface_0_1_0"}), false);
  EXPECT_EQ(open_state({"dev_0d8c_0014", "cfg_0", "iface_0_1_2"}), true);
  draw(t);
  // Only interface 0's "(no endpoints)" is left, and the endpoint under setting 2 is still drawn.
  EXPECT_EQ(count(text, "(no endpoints)"), 1u) << text;
  EXPECT_TRUE(contains(text, "EP 0x01")) << text;

  // The state lives under the section's id, so a rebuilt tree keeps it.
  click("cfg_0", [&] { draw_tree_tab(headset()); });
  draw(headset());
  // The click was made on one headset() tree and read back after drawing another. The open state
  // therefore follows the id, not the object.
  EXPECT_EQ(open_state({"dev_0d8c_0014", "cfg_0"}), false);
  EXPECT_FALSE(contains(text, "Max Power")) << text;
  // Closing the configuration leaves its sibling string section open.
  EXPECT_TRUE(contains(text, "String Descriptors")) << text;
}

TEST_F(TreeTab, DeviceTextIsDrawnLiterally) {
  // Format specifiers and ## sequences must come out unchanged, both in the header and in the
  // string rows.
  const std::string product = "%s%n %d ##x ###y";
  DeviceTree t = headset(0x0D8C, product);
  t.manufacturer = "100%";
  t.extra_strings = {{4, "%x%x%x"}};
  draw(t);
  EXPECT_TRUE(contains(text, "⬡  " + product + " [0D8C:0014]")) << text;
  EXPECT_TRUE(contains(text, "\"" + product + "\"")) << text;
  EXPECT_TRUE(contains(text, "\"100%\"")) << text;
  EXPECT_TRUE(contains(text, "\"%x%x%x\"")) << text;
}

TEST_F(TreeTab, ProductsThatLookLikeIdsDoNotShareOpenState) {
  // "##x" and "###x" would hide or replace the id if the label were one.
  const DeviceTree a = headset(0x1111, "##x");
  const DeviceTree b = headset(0x2222, "##x");
  const DeviceTree c = headset(0x3333, "###x");
  const DeviceTree d = headset(0x4444, "###x");
  const auto all = [&] {
    // All four devices are drawn in one frame, so their headers share one window's id space.
    for (const DeviceTree* t : {&a, &b, &c, &d}) draw_tree_tab(*t);
  };
  draw(all);
  click("dev_1111_0014", all);
  click("dev_3333_0014", all);
  // Only the clicked devices close. b and d have the same labels as a and c, but their own ids
  // keep them open.
  EXPECT_EQ(open_state({"dev_1111_0014"}), false);
  EXPECT_EQ(open_state({"dev_2222_0014"}), true);
  EXPECT_EQ(open_state({"dev_3333_0014"}), false);
  EXPECT_EQ(open_state({"dev_4444_0014"}), true);
  EXPECT_TRUE(contains(text, "⬡  ##x [2222:0014]")) << text;
  EXPECT_TRUE(contains(text, "⬡  ###x [4444:0014]")) << text;
}

TEST_F(TreeTab, HoveringAnEndpointArrowExplainsIt) {
  const DeviceTree t = headset();
  draw(t);
  // The pointer is moved onto the arrow of endpoint 0x87, and a second frame is drawn so the
  // tooltip can appear.
  gui.move_mouse(recorded_rect("ep_arrow:87")->GetCenter());
  draw(t);
  EXPECT_TRUE(test::tooltip_shown());
  // The tooltip must carry the interrupt IN explanation, since 0x87 has bit 7 set.
  EXPECT_TRUE(contains(text, endpoint_explanation(TransferType::Interrupt, false))) << text;
}

TEST_F(TreeTab, HoveringASummaryKeyExplainsIt) {
  const DeviceTree t = headset();
  draw(t);
  // The key of a summary cell is recorded as "field_key:" followed by its label.
  gui.move_mouse(recorded_rect("field_key:Port path")->GetCenter());
  draw(t);
  EXPECT_TRUE(test::tooltip_shown());
  EXPECT_TRUE(contains(text, "The exact chain of USB hub ports")) << text;
}

// Refresh Tree, through its button.
using test::usb_record;

struct RefreshTreeButton : TreeTab {
  AppState app;
  int enumerations = 0;
  // Returns newer mouse and stick records and counts each call, so tests can see whether a click
  // enumerated.
  Enumerator fresh = [this] {
    ++enumerations;
    return std::vector<UsbDevice>{usb_record(0x046D, 0xC077, "Mouse v2"), usb_record(0x0781, 0x5567, "Stick v2")};
  };

  void SetUp() override {
    TreeTab::SetUp();
    for (const UsbDevice& d : {usb_record(0x046D, 0xC077, "Mouse"), usb_record(0x0781, 0x5567, "Stick")}) {
      app.devices.push_back(to_device_info(d));
      app.trees.push_back(build_descriptor_tree(d));
    }
    // Index 1 is the stick, so a refresh replaces only the second tree.
    app.selected_device = 1;
    push_log_line(*app.log, "kept");
  }

  void click_refresh() {
    // One frame draws the button so that its rect is recorded, then the click frame presses it.
    draw([&] { refresh_tree(app.trees, app.devices, app.selected_device, is_busy(*app.busy), fresh); });
    click("refresh_tree", [&] { refresh_tree(app.trees, app.devices, app.selected_device, is_busy(*app.busy), fresh); });
  }

  std::vector<std::optional<std::string>> tree_products() const {
    std::vector<std::optional<std::string>> out;
    for (const DeviceTree& t : app.trees) out.push_back(t.product);
    return out;
  }
};

TEST_F(RefreshTreeButton, AClickReplacesOnlyTheSelectedTree) {
  const std::vector<DeviceInfo> devices = app.devices;
  click_refresh();
  EXPECT_EQ(enumerations, 1);
  EXPECT_EQ(tree_products(), (std::vector<std::optional<std::string>>{"Mouse", "Stick v2"}));
  EXPECT_EQ(app.devices, devices);
  EXPECT_EQ(app.selected_device, 1u);
  // The log still holds only the line written in SetUp.
  EXPECT_EQ(log_snapshot(*app.log), std::vector<std::string>{"kept"});
  EXPECT_TRUE(contains(text, "Full descriptor tree with decoded fields")) << text;
}

TEST_F(RefreshTreeButton, WhileAJobRunsTheButtonIgnoresClicks) {
  // With the busy flag set, the button ignores the click and the enumerator is never called.
  set_busy(*app.busy, true);
  click_refresh();
  EXPECT_EQ(enumerations, 0);
  EXPECT_EQ(tree_products(), (std::vector<std::optional<std::string>>{"Mouse", "Stick"}));
}

TEST_F(RefreshTreeButton, WithoutASelectionNothingIsEnumerated) {
  app.selected_device.reset();
  click_refresh();
  EXPECT_EQ(enumerations, 0);
  EXPECT_EQ(tree_products(), (std::vector<std::optional<std::string>>{"Mouse", "Stick"}));
}

}  // namespace
}  // namespace varnokt
