// Keys tapped faster than the frames come, through the runners' own loop
// pass: every press and its release arrive together, before the next frame,
// as a remote desktop session or a fast typist delivers them. Each must do
// what a slow tap does.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <string_view>

#include <imgui_internal.h>

#include "window/app_runner.h"
#include "window/runner_frame.h"
#include "support/bench_frame.h"
#include "support/runner_pass.h"

namespace varnokt {
namespace {

// GLFW's key codes, which the keys are mapped to here as in the window.
constexpr int kSpace = 32, kA = 65, kDown = 264;
constexpr int kLeftCtrl = kGlfwModifierKeys.ctrl[0];

class FastKeys : public test::BenchFrameTest {
 protected:
  void SetUp() override {
    BenchFrameTest::SetUp();
    arm_repaint(*gui.repaint, [] {});
    ImGuiIO& io = ImGui::GetIO();
    configure_imgui_io(io);
    io.KeyMap[ImGuiKey_Space] = kSpace;
    io.KeyMap[ImGuiKey_A] = kA;
    io.KeyMap[ImGuiKey_DownArrow] = kDown;
    loop.input.modifiers = kGlfwModifierKeys;
    settle();
  }

  // Input that arrives at once, then the frames until the loop sleeps.
  void arrive(const std::function<void(InputQueue&)>& input) {
    ASSERT_TRUE(test::headless_pass(loop, *gui.repaint, [&] { frame(); }, input, {}, [&] { backend_new_frame(); }));
    settle();
  }
  void settle() {
    int frames = 0;
    while (test::headless_pass(loop, *gui.repaint, [&] { frame(); }, {}, {}, [&] { backend_new_frame(); }))
      ASSERT_LT(++frames, 10 * kMaxSettleFrames);
  }
  // What ImGui_ImplGlfw_NewFrame hands ImGui: the pointer where it is now,
  // and the left button down if it was pressed since the last frame (the
  // clicks here are let go at once, so it is never down by then).
  void backend_new_frame() {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pointer_now;
    io.MouseDown[0] = button_pressed_since;
    button_pressed_since = false;
  }
  void tap(int key) {
    arrive([key](InputQueue& keys) {
      queue_key(keys, key, true);
      queue_key(keys, key, false);
    });
  }
  // Each character's key goes down, types it and comes up, all at once.
  void type_fast(std::string_view text) {
    arrive([text](InputQueue& keys) { queue_typing(keys, text); });
  }
  static void queue_typing(InputQueue& keys, std::string_view text) {
    for (const char c : text) {
      const int key = c >= 'a' && c <= 'z' ? kA + (c - 'a') : c;  // GLFW's codes of digits and '.' are themselves
      queue_key(keys, key, true);
      queue_character(keys, static_cast<std::uint32_t>(c));
      queue_key(keys, key, false);
    }
  }
  // A click as the GLFW runner queues it (the pointer's move, the press and
  // the release) and as the backend sees it meanwhile.
  static PointerPos to_pointer(ImVec2 at) { return {at.x, at.y}; }
  void queue_move(InputQueue& keys, std::string_view key) {
    pointer_now = recorded_rect(key)->GetCenter();
    queue_pointer_move(keys, to_pointer(pointer_now));
  }
  void queue_click(InputQueue& keys, std::string_view key) {
    queue_move(keys, key);
    queue_mouse_button(keys, 0, true);
    queue_mouse_button(keys, 0, false);
    button_pressed_since = true;
  }
  void click(std::string_view key) {
    pointer_now = recorded_rect(key)->GetCenter();
    harness.click(pointer_now, [&] { update_frame(app, gui); });
    settle();
  }

  RunnerLoop loop;
  ImVec2 pointer_now{-FLT_MAX, -FLT_MAX};
  bool button_pressed_since = false;
};

// From a clicked row, each Down moves the focus one row on; Space then
// selects the row it reached.
TEST_F(FastKeys, EachDownTappedWithinAFrameMovesTheFocusInTheDeviceList) {
  click("device_row_0");
  ASSERT_EQ(app.selected_device, 0u);
  for (int i = 0; i < 3; ++i) tap(kDown);
  tap(kSpace);
  EXPECT_EQ(app.selected_device, 3u);
}

// Ctrl+A in the filter selects all of it, so that what is typed next
// replaces it; the letters typed fast keep their order.
TEST_F(FastKeys, CtrlATappedWithinAFrameSelectsTheWholeFilter) {
  click("filter");
  type_fast("mouse");
  ASSERT_EQ(app.filter, "mouse");
  arrive([](InputQueue& keys) {
    queue_key(keys, kLeftCtrl, true);
    queue_key(keys, kA, true);
    queue_key(keys, kA, false);
    queue_key(keys, kLeftCtrl, false);
  });
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_NE(g.ActiveId, 0u);
  ASSERT_EQ(g.InputTextState.ID, g.ActiveId);
  EXPECT_EQ(g.InputTextState.Stb.select_start, 0);
  EXPECT_EQ(g.InputTextState.Stb.select_end, 5);
  type_fast("hub");
  EXPECT_EQ(app.filter, "hub");
  // As xdotool sends it: Ctrl comes first, alone, and is let go before A.
  arrive([](InputQueue& keys) { queue_key(keys, kLeftCtrl, true); });
  arrive([](InputQueue& keys) {
    queue_key(keys, kA, true);
    queue_key(keys, kLeftCtrl, false);
    queue_key(keys, kA, false);
  });
  type_fast("keyb");
  EXPECT_EQ(app.filter, "keyb");
}

// Typed into the Session tab's Path, then at once a click on the filter and
// more typing, all before the next frame: the Path keeps every character
// typed before the click, and the filter gets those typed after it. The
// pointer goes to the filter before the typing, or with the click. Meanwhile
// the backend's NewFrame reads the pointer on the filter and the press.
TEST_F(FastKeys, TypedTextReachesItsFieldBeforeAClickMovesTheFocus) {
  click("device_row_0");
  app.current_tab = Tab::Session;
  frame();  // the tab set here, with no event: its fields are laid out in
  frame();  // the frames after it
  for (const bool move_first : {true, false}) {
    SCOPED_TRACE(move_first ? "the pointer on the filter first" : "the pointer moved with the click");
    app.session_path.clear();  // each while its field is not the one in use,
    click("session_path");     // which would write its own text back
    app.filter.clear();
    arrive([&](InputQueue& keys) {
      if (move_first) queue_move(keys, "filter");
      queue_typing(keys, "report_mouse_unit7.json");
      queue_click(keys, "filter");
      queue_typing(keys, "hub");
    });
    EXPECT_EQ(app.session_path, "report_mouse_unit7.json");
    EXPECT_EQ(app.filter, "hub");
  }
}

// A name typed into the Session tab's Path, then at once a click on a device
// row and a wheel step, all before the next frame: the click selects the row
// it was made on, before the wheel scrolls the list under the pointer, and
// the Path keeps the whole name.
TEST_F(FastKeys, AClickThenAWheelStepSelectsTheRowClickedOn) {
  click("device_row_0");
  app.current_tab = Tab::Session;
  frame();
  frame();
  app.session_path.clear();
  click("session_path");
  constexpr std::size_t kRow = 6;
  const std::string row = "device_row_" + std::to_string(kRow);
  arrive([&](InputQueue& keys) { queue_move(keys, row); });
  arrive([&](InputQueue& keys) {
    queue_typing(keys, "session_round_01_abc.json");
    queue_click(keys, row);
    queue_wheel(keys, {.x = 0.0f, .y = -1.0f});
  });
  EXPECT_EQ(app.selected_device, kRow);
  EXPECT_EQ(app.session_path, "session_round_01_abc.json");
  EXPECT_NE(recorded_rect(row)->GetCenter().y, pointer_now.y) << "the wheel scrolled the list";
}

}  // namespace
}  // namespace varnokt
