// The frames after a job ends, drawn by the runners' own loop pass: a job's
// last lines and its repaint request, then frames until the loop would
// sleep, with no input at all. What is left on screen then must be the
// settled layout: the log panel scrolled to its end, its scroll bars shown,
// and nothing that one more frame would still change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "jobs/jobs.h"
#include "window/app_runner.h"
#include "probe/generic.h"
#include "support/bench_frame.h"
#include "support/runner_pass.h"

namespace varnokt {
namespace {

class FrameSettle : public test::BenchFrameTest {
 protected:
  void SetUp() override {
    BenchFrameTest::SetUp();
    arm_repaint(*gui.repaint, [] {});  // as the runner does once its window is up
  }

  // One pass of the runners' loop with no input; false where it would sleep.
  bool runner_pass() {
    return test::headless_pass(loop, *gui.repaint, [&] { frame(); });
  }
  // Frames until the loop would sleep; how many.
  int run_until_idle() {
    int frames = 0;
    while (runner_pass()) {
      ++frames;
      if (frames > 10 * kMaxSettleFrames) break;
    }
    return frames;
  }

  void select(std::uint16_t vid, std::uint16_t pid, Tab tab) {
    for (std::size_t i = 0; i < app.devices.size(); ++i)
      if (app.devices[i].vid == vid && app.devices[i].pid == pid) app.selected_device = i;
    ASSERT_TRUE(app.selected_device.has_value());
    app.current_tab = tab;
  }

  static ImGuiWindow* log_view() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).find("##log_lines") != std::string_view::npos && w->Active) return w;
    return nullptr;
  }

  // The last entry drawn, at the bottom of the view, with a scroll bar, and
  // one sideways when a line is wider than the view.
  void expect_scrolled_to_end(std::size_t entries, bool wide) {
    ImGuiWindow* w = log_view();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ScrollbarY) << "no scroll bar over " << entries << " entries";
    EXPECT_EQ(w->ScrollbarX, wide);
    EXPECT_NEAR(w->Scroll.y, w->ScrollMax.y, 1.0f);
    const std::string last = fmt::format("log_entry:{}", entries - 1);
    const std::optional<ImRect> hint = recorded_rect(fmt::format("log_hint:{}", entries - 1));
    const std::optional<ImRect> entry = recorded_rect(last);
    ASSERT_TRUE(entry.has_value()) << last << " is not drawn";
    EXPECT_NEAR((hint ? *hint : *entry).Max.y, w->InnerRect.Max.y, 1.0f);
  }

  // The picture left on screen is the settled one: another frame, as the
  // pointer's next move would bring, draws it unchanged (the sideways scroll
  // bar of a long line, say, is not still to come).
  void expect_settled() {
    const std::uint64_t shown = loop.pacer.last_digest;
    frame();
    EXPECT_EQ(draw_data_digest(*harness.draw_data()), shown) << "the next frame would draw another picture";
  }

  RunnerLoop loop;
};

// The mouse's deep probe: the descriptor dump arrives while the job runs,
// the HID class probe's lines and the job's end come together.
TEST_F(FrameSettle, AJobsLastLinesAreScrolledIntoViewWithoutInput) {
  const LogHandle transcript = make_shared_log();
  run_deep_probe(transcript, 0x046D, 0xC077);
  const std::vector<std::string> lines = log_snapshot(*transcript);
  std::size_t class_probe = 0;
  while (class_probe < lines.size() && lines[class_probe].find("=== Class Probe: HID ===") == std::string::npos)
    ++class_probe;
  ASSERT_LT(class_probe, lines.size());

  select(0x046D, 0xC077, Tab::Probe);
  run_until_idle();
  set_busy(*app.busy, true);  // the click on the job button, and its frames
  request_repaint(*gui.repaint);
  for (std::size_t i = 0; i < class_probe; ++i) push_log_line(*app.log, lines[i]);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(runner_pass()) << "the spinner keeps frames coming";
  for (std::size_t i = class_probe; i < lines.size(); ++i) push_log_line(*app.log, lines[i]);
  finish_job(*app.busy, *gui.repaint);
  EXPECT_LT(run_until_idle(), kMaxSettleFrames);
  expect_scrolled_to_end(lines.size(), true);
  expect_settled();
}

// Auto-Discover of the DFU board: the log panel appears with the job's
// lines, in a tab that showed none before.
TEST_F(FrameSettle, ALogPanelShownByAJobsEndHasItsLines) {
  select(0x0483, 0xDF11, Tab::Puppet);
  run_until_idle();
  set_busy(*app.busy, true);
  request_repaint(*gui.repaint);
  ASSERT_TRUE(runner_pass());
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) lines.push_back(fmt::format("  [HIT] request {} returned 8 bytes", i));
  for (const std::string& line : lines) push_log_line(*app.log, line);
  finish_job(*app.busy, *gui.repaint);
  EXPECT_LT(run_until_idle(), kMaxSettleFrames);
  expect_scrolled_to_end(lines.size(), false);
  expect_settled();
}

}  // namespace
}  // namespace varnokt
