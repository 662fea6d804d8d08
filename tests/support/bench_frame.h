#pragma once
// Whole frames of the window drawn headless over a fresh built-in bench,
// with widget rectangles recorded and no hot-plug thread. For _sim_test.cpp
// files only.

#include <memory>

#include <gtest/gtest.h>

#include "main/app_state.h"
#include "main/frame.h"
#include "platform/sim/sim.h"
#include "support/imgui_harness.h"
#include "ui/widgets.h"

namespace varnokt::test {

class BenchFrameTest : public ::testing::Test {
 protected:
  explicit BenchFrameTest(ImVec2 size = ImVec2(1280.0f, 800.0f)) : harness(size) {}
  void SetUp() override {
    sim::install(machine);
    set_rect_recording(true);
    app.hotplug_started = true;  // no monitor thread in tests
    refresh_devices(app);
  }
  void TearDown() override {
    set_rect_recording(false);
    sim::install(nullptr);
  }
  void frame() {
    harness.frame([&] { update_frame(app, gui); });
  }

  std::shared_ptr<sim::Machine> machine = sim::make_bench();
  ImGuiHarness harness;
  AppState app;
  GuiContext gui{make_repaint_signal(), {}};
};

}  // namespace varnokt::test
