// A Load replaces the log's lines in one step, the new list measured over
// the frames that follow. A log panel that was scrolled to the end stays
// there, whatever the lengths of the log before and after: drawn the way the
// runner paces frames, every frame from the Load on shows the last line at
// the bottom of the view, and so does the settled panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "jobs/repaint.h"
#include "jobs/shared_log.h"
#include "window/app_runner.h"
#include "support/bench_frame.h"
#include "support/runner_pass.h"

namespace varnokt {
namespace {

// A third of the lines have a hint line, so that the measured list is a
// third higher than its first guess.
std::vector<std::string> session_lines(std::size_t count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    lines.push_back(i % 3 == 0 ? fmt::format("  idVendor 0x{:04X}", i % 65536) : fmt::format("line {}", i));
  return lines;
}

class LogPanelLoad : public test::BenchFrameTest {
 protected:
  void SetUp() override {
    BenchFrameTest::SetUp();
    arm_repaint(*gui.repaint, [] {});
    app.selected_device = 0;
    app.current_tab = Tab::Session;  // its log panel shows also an empty log
  }

  // One pass of the runners' loop with no input; false where it would
  // sleep. Only this frame's rectangles are kept.
  bool runner_pass() {
    return test::headless_pass(loop, *gui.repaint, [&] {
      set_rect_recording(true);
      frame();
    });
  }

  static ImGuiWindow* log_view() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).find("##log_lines") != std::string_view::npos && w->Active) return w;
    return nullptr;
  }

  // The last entry (or its hint line) is drawn, its bottom at the view's.
  ::testing::AssertionResult last_line_at_bottom(std::size_t entries) {
    const ImGuiWindow* w = log_view();
    if (w == nullptr) return ::testing::AssertionFailure() << "no log panel";
    const std::optional<ImRect> entry = recorded_rect(fmt::format("log_entry:{}", entries - 1));
    if (!entry) return ::testing::AssertionFailure() << "entry " << entries - 1 << " is not drawn";
    const std::optional<ImRect> hint = recorded_rect(fmt::format("log_hint:{}", entries - 1));
    const float bottom = (hint ? *hint : *entry).Max.y;
    if (std::abs(bottom - w->InnerRect.Max.y) > 1.0f)
      return ::testing::AssertionFailure() << "the last line ends at " << bottom << ", the view at "
                                           << w->InnerRect.Max.y << " (scrolled to " << w->Scroll.y << " of "
                                           << w->ScrollMax.y << ")";
    return ::testing::AssertionSuccess();
  }

  // Replaces the log as a Load does on a click, then draws frames until the
  // loop would sleep, each showing the last line at the bottom; how many.
  int load_and_settle(const std::vector<std::string>& lines) {
    replace_log(*app.log, lines);
    request_repaint(*gui.repaint);  // the click's frames
    int frames = 0;
    while (runner_pass()) {
      ++frames;
      EXPECT_TRUE(last_line_at_bottom(lines.size())) << "frame " << frames << " after the Load";
      if (::testing::Test::HasFailure() || frames > 100000) break;
    }
    return frames;
  }

  RunnerLoop loop;
};

// Lengths before and after: long ones take many frames to measure, short
// ones one, and the shortest fits in the view.
struct Replacement {
  const char* name;
  std::size_t before;
  std::size_t after;
};

constexpr std::size_t kLong = 200000;

TEST_F(LogPanelLoad, APanelAtTheEndStaysThereWhenALoadReplacesItsLines) {
  for (const Replacement& r : {Replacement{"long over long", kLong, kLong}, Replacement{"short over long", kLong, 60},
                               Replacement{"a few over long", kLong, 3}, Replacement{"long over short", 60, kLong},
                               Replacement{"long over a few", 3, kLong}}) {
    SCOPED_TRACE(r.name);
    const std::vector<std::string> before = session_lines(r.before);
    load_and_settle(before);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "the first Load";
    const std::vector<std::string> after = session_lines(r.after);
    const int frames = load_and_settle(after);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "after " << frames << " frames";
    ImGuiWindow* w = log_view();
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->Scroll.y, w->ScrollMax.y, 1.0f);
    EXPECT_EQ(w->ScrollbarY, r.after > 3);
    // Settled: the list as high as its entries, a third with a hint line.
    const float pitch = text_font(TextStyle::Small)->FontSize + ImGui::GetStyle().ItemSpacing.y;
    EXPECT_NEAR(w->ContentSize.y + ImGui::GetStyle().ItemSpacing.y,
                pitch * static_cast<float>(r.after + (r.after + 2) / 3), 2.0f);
    if (::testing::Test::HasFailure()) return;
    clear_log(*app.log);
  }
}

}  // namespace
}  // namespace varnokt
