// Keys tapped faster than the frames come, through the runners' own loop
// pass: every press and its release arrive together, before the next frame,
// as a remote desktop session or a fast typist delivers them. Each must do
// what a slow tap does.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <imgui_internal.h>

#include "main/app_runner.h"
#include "main/runner_frame.h"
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
    loop.keys.modifiers = kGlfwModifierKeys;
    settle();
  }

  // Input that arrives at once, then the frames until the loop sleeps.
  void arrive(const std::function<void(KeyQueue&)>& input) {
    ASSERT_TRUE(test::headless_pass(loop, *gui.repaint, [&] { frame(); }, input));
    settle();
  }
  void settle() {
    int frames = 0;
    while (test::headless_pass(loop, *gui.repaint, [&] { frame(); }))
      ASSERT_LT(++frames, 10 * kMaxSettleFrames);
  }
  void tap(int key) {
    arrive([key](KeyQueue& keys) {
      queue_key(keys, key, true);
      queue_key(keys, key, false);
    });
  }
  // Each letter's key goes down, types it and comes up, all at once.
  void type_fast(std::string_view text) {
    arrive([text](KeyQueue& keys) {
      for (const char c : text) {
        const int key = kA + (c - 'a');
        queue_key(keys, key, true);
        queue_character(keys, static_cast<std::uint32_t>(c));
        queue_key(keys, key, false);
      }
    });
  }
  void click(std::string_view key) {
    harness.click(recorded_rect(key)->GetCenter(), [&] { update_frame(app, gui); });
    settle();
  }

  RunnerLoop loop;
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
  arrive([](KeyQueue& keys) {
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
  arrive([](KeyQueue& keys) { queue_key(keys, kLeftCtrl, true); });
  arrive([](KeyQueue& keys) {
    queue_key(keys, kA, true);
    queue_key(keys, kLeftCtrl, false);
    queue_key(keys, kA, false);
  });
  type_fast("keyb");
  EXPECT_EQ(app.filter, "keyb");
}

}  // namespace
}  // namespace varnokt
