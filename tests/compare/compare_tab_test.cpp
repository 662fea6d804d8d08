#include "compare/compare_tab.h"

#include <string>

#include <gtest/gtest.h>

#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "support/usb_records.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Device text in the pickers is shown as it is, never read as a label or an
// id: "##" and "###" in a product would otherwise cut the text or share ids.
struct ComparePicker : ::testing::Test {
  ImGuiHarness gui;
  std::vector<DeviceInfo> devices;
  std::optional<std::size_t> compare_a;
  std::optional<std::size_t> compare_b;
  std::string text;

  void SetUp() override {
    set_rect_recording(true);
    for (const auto& [pid, product] : {std::pair{0x5678, "Widget##Pro"}, {0x0001, "Widget##Pro"}, {0x0002, "###x"}})
      devices.push_back(to_device_info(test::usb_record(0x1234, static_cast<std::uint16_t>(pid), product)));
  }
  void TearDown() override { set_rect_recording(false); }

  void draw() { gui.frame([&] { body(); }); }
  void body() {
    test::begin_test_window("compare", ImVec2(1000.0f, 600.0f));
    text = test::logged_text([&] { draw_compare_tab(devices, compare_a, compare_b); });
    ImGui::End();
  }
  void click(std::string_view key) {
    const std::optional<ImRect> r = recorded_rect(key);
    ASSERT_TRUE(r.has_value()) << key;
    gui.click(r->GetCenter(), [&] { body(); });
    gui.move_mouse(ImVec2(-1.0f, -1.0f));
  }
};

TEST_F(ComparePicker, RowsAndFaceShowTheWholeDeviceText) {
  draw();
  click("compare_a");
  draw();
  EXPECT_TRUE(contains(text, "1234:5678 Widget##Pro")) << text;
  EXPECT_TRUE(contains(text, "1234:0001 Widget##Pro")) << text;
  EXPECT_TRUE(contains(text, "1234:0002 ###x")) << text;

  // Two rows of the same text are two rows: the second one is picked.
  click("compare_a_row:1");
  ASSERT_EQ(compare_a, 1u);
  draw();
  EXPECT_TRUE(contains(text, "Widget##Pro")) << text;  // the closed face
  EXPECT_FALSE(contains(text, "1234:0001")) << text;   // the list is closed
}

TEST_F(ComparePicker, ThePickedRowIsTheOneClicked) {
  draw();
  click("compare_b");
  draw();
  click("compare_b_row:2");
  EXPECT_EQ(compare_b, 2u);
  EXPECT_FALSE(compare_a.has_value());
  draw();
  EXPECT_TRUE(contains(text, "###x")) << text;
}

// Where the row cannot hold both faces whole, picker B takes a line of its
// own and both faces still show whole.
TEST_F(ComparePicker, InANarrowRegionTheFacesStayWhole) {
  devices[0].product = "A product with quite a long name";
  compare_a = 0;
  compare_b = 2;
  float face = 0.0f;
  gui.frame([&] {
    test::begin_test_window("compare", ImVec2(340.0f, 600.0f));
    draw_compare_tab(devices, compare_a, compare_b);
    face = ImGui::CalcTextSize("A product with quite a long name").x + ImGui::GetFrameHeight() +
           2.0f * ImGui::GetStyle().FramePadding.x;
    ImGui::End();
  });
  const ImRect a = *recorded_rect("compare_a");
  const ImRect b = *recorded_rect("compare_b");
  EXPECT_GE(a.GetWidth(), face);
  EXPECT_GE(b.GetWidth(), face);
  EXPECT_GT(b.Min.y, a.Max.y);  // the next line
  EXPECT_LE(std::max(a.Max.x, b.Max.x), 340.0f);

  draw();  // wide enough: one row
  EXPECT_FLOAT_EQ(recorded_rect("compare_b")->Min.y, recorded_rect("compare_a")->Min.y);
}

}  // namespace
}  // namespace varnokt
