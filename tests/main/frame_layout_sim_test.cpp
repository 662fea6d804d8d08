// The frame's layout over the built-in bench, headless: where the top bar,
// the device list and the tab bar put their items, and the keyboard.
#include <string_view>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include "main/frame.h"
#include "window/runner_frame.h"
#include "main/style.h"
#include "platform/sim/sim.h"
#include "support/bench_frame.h"
#include "support/imgui_harness.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// A child window of the frame, found by the id it was begun with.
ImGuiWindow* child_window(std::string_view id) {
  const std::string part = fmt::format("/{}_", id);
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::string_view(w->Name).find(part) != std::string_view::npos) return w;
  return nullptr;
}

// What of `r` the window's drawing paints in `colour`: the box around the
// opaque vertices of that colour inside it (empty when there are none).
ImRect painted_in(const ImGuiWindow* window, const ImRect& r, ImU32 colour) {
  ImRect painted(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
  if (window == nullptr) return painted;
  for (const ImDrawVert& v : window->DrawList->VtxBuffer)
    if (v.col == colour && r.Contains(v.pos)) painted.Add(v.pos);
  return painted;
}

// Whether the window's drawing paints `colour` out to every edge of `r`
// (anti-aliasing fades the last half point or so of a shape).
bool reaches_the_edges(const ImGuiWindow* window, const ImRect& r, ImU32 colour) {
  const ImRect p = painted_in(window, r, colour);
  constexpr float kFringe = 1.5f;
  return p.Min.x <= r.Min.x + kFringe && p.Min.y <= r.Min.y + kFringe && p.Max.x >= r.Max.x - kFringe &&
         p.Max.y >= r.Max.y - kFringe;
}

bool paints(const ImGuiWindow* window, const ImRect& r, ImU32 colour) {
  const ImRect p = painted_in(window, r, colour);
  return p.Min.x <= p.Max.x;
}

class FrameLayout : public test::BenchFrameTest {
 protected:
  explicit FrameLayout(ImVec2 size = ImVec2(1280.0f, 800.0f)) : BenchFrameTest(size) {}
  void SetUp() override {
    apply_dark_style(ImGui::GetStyle());
    BenchFrameTest::SetUp();
  }
  ImRect rect(std::string_view key) {
    const auto r = recorded_rect(key);
    EXPECT_TRUE(r.has_value()) << key;
    return r.value_or(ImRect());
  }
};

TEST_F(FrameLayout, TopBarLabelsAreCentredOnTheScanButton) {
  set_busy(*app.busy, true);
  append_events(*app.hotplug_events, {{0x1234, 0x0001, HotplugKind::Connected},
                                      {0x0781, 0x5567, HotplugKind::Disconnected}});
  frame();
  const float centre = rect("scan").GetCenter().y;
  for (std::string_view key : {"working", "connected_count", "disconnected_count"})
    EXPECT_NEAR(rect(key).GetCenter().y, centre, 1.0f) << key;
}

TEST_F(FrameLayout, HotplugPollingNoteIsCentredOnClearEvents) {
  app.selected_device = 0;
  app.current_tab = Tab::Hotplug;
  frame();
  frame();
  EXPECT_NEAR(rect("polling_note").GetCenter().y, rect("clear_events").GetCenter().y, 1.0f);
}

TEST_F(FrameLayout, TheSelectPromptSitsAHundredBelowTheCentralAreasTop) {
  frame();
  const ImGuiWindow* central = ImGui::FindWindowByName("##central_panel");
  ASSERT_NE(central, nullptr);
  EXPECT_NEAR(rect("select_prompt").Min.y - central->Pos.y, 100.0f, 0.5f);
}

TEST_F(FrameLayout, TheHeaderTitleStandsFourPastTheItemSpacingFromTheIcon) {
  app.selected_device = 0;
  frame();
  EXPECT_NEAR(rect("header_title").Min.x - rect("header_icon").Max.x, ImGui::GetStyle().ItemSpacing.x + 4.0f, 0.5f);
}

// Inside every text field the darkest background shows, not the fill of the
// other widgets.
TEST_F(FrameLayout, EveryTextFieldIsFilledWithTheInnerBoxFill) {
  struct Case {
    Tab tab;
    std::string_view field;
  };
  for (const Case& c : {Case{Tab::Tree, "filter"}, Case{Tab::Firmware, "firmware_path"},
                        Case{Tab::Puppet, "console_input"}, Case{Tab::Session, "session_path"},
                        Case{Tab::Capture, "capture_path"}}) {
    app.selected_device = 0;
    app.current_tab = c.tab;
    frame();
    frame();
    // The fill's corners lie on the field's edges, one of them on its far
    // corner, which an ImRect does not contain.
    ImRect field = rect(c.field);
    ASSERT_GT(field.GetWidth(), 10.0f) << c.field;
    field.Expand(1.0f);
    bool inner = false, card = false;
    for (const ImGuiWindow* w : GImGui->Windows) {
      if (!w->WasActive) continue;
      inner = inner || reaches_the_edges(w, field, to_color(palette::kInnerBoxFill));
      card = card || paints(w, field, to_color(palette::kCardFill));
    }
    EXPECT_TRUE(inner) << c.field;
    EXPECT_FALSE(card) << c.field;
  }
}

class SmallWindowLayout : public FrameLayout {
 protected:
  SmallWindowLayout() : FrameLayout(ImVec2(900.0f, 600.0f)) {}
};

// The bench's list is longer than the window, so its scroll bar shows; the
// selected row keeps its whole 244 x 52 rounded shape beside it.
TEST_F(SmallWindowLayout, TheScrollBarLeavesTheSelectedRowWhole) {
  app.selected_device = 0;
  frame();
  frame();
  const ImGuiWindow* list = child_window("##device_list");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->ScrollbarY);
  const ImRect row = rect("device_row_0");
  EXPECT_EQ(row.GetWidth(), 244.0f);
  EXPECT_EQ(row.GetHeight(), 52.0f);
  EXPECT_TRUE(list->InnerClipRect.Contains(row))
      << "row x " << row.Min.x << ".." << row.Max.x << ", visible x " << list->InnerClipRect.Min.x << ".."
      << list->InnerClipRect.Max.x;
}

TEST_F(FrameLayout, AllThirteenTabsShowAtTheStartSize) {
  app.selected_device = 0;
  frame();
  frame();
  const ImGuiWindow* row = child_window("##tab_row");
  ASSERT_NE(row, nullptr);
  for (Tab tab : ALL_TABS) {
    const ImRect r = rect(fmt::format("tab_{}", tab_index(tab)));
    EXPECT_TRUE(row->InnerClipRect.Contains(r)) << tab_label(tab) << ": x " << r.Min.x << ".." << r.Max.x
                                                << ", visible x " << row->InnerClipRect.Min.x << ".."
                                                << row->InnerClipRect.Max.x;
  }
  EXPECT_LE(rect("tab_12").Max.x, rect("clear_log").Min.x);
  EXPECT_LE(rect("clear_log").Max.x, 1280.0f - 8.0f);
}

// Below the start size the row scrolls, with the plain wheel as with
// Shift+wheel, until the last tab shows.
TEST_F(SmallWindowLayout, TheWheelScrollsTheTabRowSideways) {
  app.selected_device = 0;
  frame();
  frame();
  const ImGuiWindow* row = child_window("##tab_row");
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->InnerClipRect.Contains(rect("tab_12")));
  const float first_x = rect("tab_0").Min.x;
  const float top = rect("tab_0").Min.y;
  harness.move_mouse(rect("tab_1").GetCenter());
  frame();
  for (int notch = 0; notch < 20; ++notch) {
    ImGui::GetIO().MouseWheel = -1.0f;
    frame();
    ImGui::GetIO().MouseWheel = 0.0f;
    frame();
    if (notch == 0) {
      EXPECT_LT(rect("tab_0").Min.x, first_x);
    }
  }
  EXPECT_TRUE(row->InnerClipRect.Contains(rect("tab_12")))
      << "last tab x " << rect("tab_12").Min.x << ".." << rect("tab_12").Max.x << ", visible x "
      << row->InnerClipRect.Min.x << ".." << row->InnerClipRect.Max.x;
  EXPECT_EQ(rect("tab_0").Min.y, top);  // nothing around the row scrolled
  EXPECT_EQ(app.current_tab, Tab::Tree);  // and no tab was chosen
}

// Keyboard: the arrow keys move the focus from row to row and Space
// activates the focused row, with the effects of a click. The focused row
// is marked by the accent frame alone: the hover fill stays with the
// pointer and the selection fill with the selected row.
TEST_F(FrameLayout, TheKeyboardActivatesTheFocusedRow) {
  ImGuiIO& io = ImGui::GetIO();
  configure_imgui_io(io);
  constexpr int kSpace = 1, kDown = 2;
  io.KeyMap[ImGuiKey_Space] = kSpace;
  io.KeyMap[ImGuiKey_DownArrow] = kDown;
  const auto press = [&](int key) {
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    frame();
    frame();
  };
  const ImU32 frame_colour = IM_COL32(30, 136, 229, 255), hover = IM_COL32(33, 46, 64, 255);
  const ImU32 selection = IM_COL32(30, 136, 229, 64);
  const auto list = [] { return child_window("##device_list"); };
  frame();
  harness.click(rect("device_row_0").GetCenter(), [&] { update_frame(app, gui); });
  ASSERT_EQ(app.selected_device, 0u);
  EXPECT_FALSE(paints(list(), rect("device_row_0"), frame_colour)) << "a click shows no focus frame";
  app.current_tab = Tab::Probe;
  app.driver_query = DriverQueryResult{"usbprint", "10.0.1", "usbprint.inf", std::nullopt, true, false};
  push_log_line(*app.log, "line");

  press(kDown);
  EXPECT_EQ(app.selected_device, 0u);  // moving the focus chooses nothing
  EXPECT_TRUE(reaches_the_edges(list(), rect("device_row_1"), frame_colour)) << "the focused row has the frame";
  EXPECT_FALSE(paints(list(), rect("device_row_1"), hover)) << "focus is not hover";
  EXPECT_FALSE(paints(list(), rect("device_row_1"), selection));
  EXPECT_TRUE(reaches_the_edges(list(), rect("device_row_0"), selection)) << "the selected row keeps its fill";
  EXPECT_FALSE(paints(list(), rect("device_row_0"), frame_colour));
  EXPECT_FALSE(paints(list(), rect("device_row_2"), frame_colour));

  // The pointer moved onto another row hovers that one; the focus stays.
  harness.move_mouse(rect("device_row_2").GetCenter());
  frame();
  frame();
  EXPECT_TRUE(reaches_the_edges(list(), rect("device_row_2"), hover));
  EXPECT_FALSE(paints(list(), rect("device_row_2"), frame_colour));
  EXPECT_TRUE(reaches_the_edges(list(), rect("device_row_1"), frame_colour));
  EXPECT_FALSE(paints(list(), rect("device_row_1"), hover));

  press(kSpace);
  EXPECT_EQ(app.selected_device, 1u);
  EXPECT_EQ(app.current_tab, Tab::Tree);
  EXPECT_FALSE(app.driver_query);
  EXPECT_TRUE(log_snapshot(*app.log).empty());
  EXPECT_TRUE(reaches_the_edges(list(), rect("device_row_1"), selection));
  EXPECT_TRUE(reaches_the_edges(list(), rect("device_row_1"), frame_colour)) << "the frame shows over the selection";
  press(kSpace);
  EXPECT_FALSE(app.selected_device);  // as a second click on the selected row
}

// The way in without the pointer on a row: from the filter field, Down
// focuses the list, Space enters it and Down moves to the second row, which
// shows the frame, so that the next Space selects the row it marks.
TEST_F(FrameLayout, SpaceEntersTheListAndTheFocusedRowIsMarked) {
  ImGuiIO& io = ImGui::GetIO();
  configure_imgui_io(io);
  const auto press = [&](ImGuiKey key) {
    harness.press_key(key, [&] { update_frame(app, gui); });
    frame();
  };
  const ImU32 frame_colour = IM_COL32(30, 136, 229, 255);
  frame();
  harness.click(rect("filter").GetCenter(), [&] { update_frame(app, gui); });
  press(ImGuiKey_Escape);
  press(ImGuiKey_DownArrow);
  press(ImGuiKey_Space);
  EXPECT_FALSE(app.selected_device);
  EXPECT_TRUE(reaches_the_edges(child_window("##device_list"), rect("device_row_0"), frame_colour));
  press(ImGuiKey_DownArrow);
  EXPECT_TRUE(reaches_the_edges(child_window("##device_list"), rect("device_row_1"), frame_colour));
  EXPECT_FALSE(paints(child_window("##device_list"), rect("device_row_0"), frame_colour));
  press(ImGuiKey_Space);
  EXPECT_EQ(app.selected_device, 1u);
}

}  // namespace
}  // namespace varnokt
