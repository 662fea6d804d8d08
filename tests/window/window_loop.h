#pragma once
// A window's input through the runners' own loop pass, over a headless
// frame: `contents` draws the widgets of a 400 x 300 window at the top left;
// the backend's NewFrame, as both backends do, reads the pointer as it is
// when the frame starts (`cursor_now`), and the queued input goes over it.

#include <cfloat>
#include <functional>

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/imgui_harness.h"
#include "support/runner_pass.h"
#include "window/app_runner.h"

namespace varnokt::test {

class WindowLoop : public ::testing::Test {
 protected:
  explicit WindowLoop(const ModifierKeys& modifiers) : loop{.pacer = {}, .input = {.modifiers = modifiers}} {}
  void SetUp() override { arm_repaint(*repaint_, [] {}); }
  void TearDown() override { disarm_repaint(*repaint_); }

  // Input that all comes within one frame, the pointer at `pointer_after` by
  // the time it starts; then the frames until the loop sleeps. With no input,
  // only the frames still owed.
  void arrive_input(const std::function<void(InputQueue&)>& input, ImVec2 pointer_after) {
    cursor_now = pointer_after;
    if (input) {
      ASSERT_TRUE(pass(input));
    }
    int frames = 0;
    while (pass({})) ASSERT_LT(++frames, 10 * kMaxSettleFrames);
  }

  std::function<void()> contents;
  std::function<bool(int key)> key_held;
  ImGuiHarness harness;
  RunnerLoop loop;
  ImVec2 cursor_now{-FLT_MAX, -FLT_MAX};

 private:
  bool pass(const std::function<void(InputQueue&)>& events) {
    const auto frame = [&] {
      harness.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
        ImGui::Begin("window", nullptr, ImGuiWindowFlags_NoDecoration);
        contents();
        ImGui::End();
      });
    };
    return headless_pass(loop, *repaint_, frame, events, key_held, [&] { ImGui::GetIO().MousePos = cursor_now; });
  }

  RepaintHandle repaint_ = make_repaint_signal();
};

}  // namespace varnokt::test
