// The three areas that stick to their end (the console history, the Capture
// list, the Hotplug events), in whole frames paced as the runner paces them:
// entries arrive one at a time, one per frame or several in one frame, while
// the area grows to its greatest height and past it. Once the frames have
// settled, the entry at the bottom of the list must show whole at the
// bottom of the view, the area scrolled to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "capture/capture_list.h"
#include "console/console_command.h"
#include "hotplug/hotplug_log.h"
#include "jobs/repaint.h"
#include "window/app_runner.h"
#include "support/bench_frame.h"
#include "support/runner_pass.h"

namespace varnokt {
namespace {

enum class Area { ConsoleHistory, CaptureList, HotplugEvents };
enum class Growth {
  OneThenSettle,   // each entry's frames settle before the next one comes
  OnePerFrame,     // a new entry in each frame, then the frames settle
  SeveralAtOnce,   // five entries in one frame, then the frames settle
  AllInOneFrame,   // from empty to far past the greatest height in one frame
};

struct StickyCase {
  Area area;
  Growth growth;
  ImVec2 window;
};

std::string case_text(const StickyCase& c) {
  static constexpr const char* kAreas[] = {"ConsoleHistory", "CaptureList", "HotplugEvents"};
  static constexpr const char* kGrowths[] = {"OneThenSettle", "OnePerFrame", "SeveralAtOnce", "AllInOneFrame"};
  return fmt::format("{}_{}_{}x{}", kAreas[static_cast<int>(c.area)], kGrowths[static_cast<int>(c.growth)],
                     static_cast<int>(c.window.x), static_cast<int>(c.window.y));
}
std::string case_name(const ::testing::TestParamInfo<StickyCase>& info) { return case_text(info.param); }
// A failure names its case, not its bytes.
void PrintTo(const StickyCase& c, std::ostream* os) { *os << case_text(c); }

class StickyArea : public test::BenchFrameTest, public ::testing::WithParamInterface<StickyCase> {
 protected:
  StickyArea() : BenchFrameTest(GetParam().window) {}

  void SetUp() override {
    BenchFrameTest::SetUp();
    arm_repaint(*gui.repaint, [] {});  // as the runner does once its window is up
    for (std::size_t i = 0; i < app.devices.size(); ++i)
      if (app.devices[i].vid == kVid && app.devices[i].pid == kPid) app.selected_device = i;
    ASSERT_TRUE(app.selected_device.has_value());
    static constexpr Tab kTabs[] = {Tab::Puppet, Tab::Capture, Tab::Hotplug};
    app.current_tab = kTabs[static_cast<int>(GetParam().area)];
    settle();
  }

  // One pass of the runners' loop with no input; false where it would
  // sleep. Only this frame's rectangles are kept.
  bool runner_pass() {
    return test::headless_pass(loop, *gui.repaint, [&] {
      set_rect_recording(true);
      frame();
    });
  }
  void settle() {
    int frames = 0;
    while (runner_pass() && frames < 10 * kMaxSettleFrames) ++frames;
    EXPECT_LT(frames, kMaxSettleFrames) << "the frames never settle";
  }

  // A new entry as its source adds it: a console command (which captures
  // too), a record, a hot-plug event; then the wake a monitor asks for.
  void add_entry() {
    const std::size_t n = entries++;
    switch (GetParam().area) {
      case Area::ConsoleHistory: {
        // Replies of one line and, at 100 bytes, of several.
        static constexpr const char* kCommands[] = {"ctrl C0 01 0 0", "bulk-in 81 64", "bulk-out 02 a1b2c3d4",
                                                    "bulk-in 81 100"};
        app.console_input = kCommands[n % 4];
        submit_console_command(app.console_input, app.console_history, *app.captures, kVid, kPid);
        break;
      }
      case Area::CaptureList:
        append_capture(*app.captures, {1'700'000'000'000 + n * 37, n % 2 ? "OUT" : "IN", 0x81, std::nullopt, 8,
                                       "0001020304050607", "bulk-in 81 8"});
        break;
      case Area::HotplugEvents:
        append_events(*app.hotplug_events,
                      {{0x1234, static_cast<std::uint16_t>(n), n % 2 ? HotplugKind::Disconnected : HotplugKind::Connected}});
        break;
    }
    request_repaint(*gui.repaint);
  }

  // Enough entries to fill the area's greatest height twice over, at the
  // smallest window.
  std::size_t entries_wanted() const {
    static constexpr std::size_t kCounts[] = {15, 60, 80};
    return kCounts[static_cast<int>(GetParam().area)];
  }

  ImGuiWindow* area_window() const {
    static constexpr std::string_view kIds[] = {"##console_history", "##capture_list", "##hotplug_events"};
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).find(kIds[static_cast<int>(GetParam().area)]) != std::string_view::npos &&
          w->Active)
        return w;
    return nullptr;
  }

  // The entry at the bottom of the list: the newest one, but for the
  // Hotplug events, which are drawn newest first.
  std::string bottom_entry_key() const {
    switch (GetParam().area) {
      case Area::ConsoleHistory: return fmt::format("console_block_{}", entries - 1);
      case Area::CaptureList: return fmt::format("capture_row_{}", entries - 1);
      case Area::HotplugEvents: return "hotplug_event_0";
    }
    return {};
  }

  void expect_bottom_entry_in_view() {
    const ImGuiWindow* w = area_window();
    ASSERT_NE(w, nullptr);
    const std::string key = bottom_entry_key();
    const std::optional<ImRect> entry = recorded_rect(key);
    const std::optional<ImRect> view = recorded_clip_rect(key);
    ASSERT_TRUE(entry && view) << key << " is not drawn, with " << entries << " entries";
    const std::string where = fmt::format("{} at {:.0f}..{:.0f}, the view {:.0f}..{:.0f}, scrolled {:.0f} of {:.0f}",
                                          key, entry->Min.y, entry->Max.y, view->Min.y, view->Max.y, w->Scroll.y,
                                          w->ScrollMax.y);
    EXPECT_GE(entry->Min.y, view->Min.y - 0.5f) << where;
    EXPECT_LE(entry->Max.y, view->Max.y + 0.5f) << where;
    // Under the entry only the list's own end: its gap and the item spacing.
    EXPECT_LE(view->Max.y - entry->Max.y, ImGui::GetStyle().ItemSpacing.y + 3.0f) << where;
    EXPECT_GE(w->Scroll.y, w->ScrollMax.y - 1.0f) << where;
  }

  static constexpr std::uint16_t kVid = 0x1209;  // the Console Bench
  static constexpr std::uint16_t kPid = 0xC0DE;
  RunnerLoop loop;
  std::size_t entries = 0;
};

TEST_P(StickyArea, TheBottomEntryShowsOnceTheFramesSettle) {
  const std::size_t wanted = entries_wanted();
  bool seen_short = false;  // the area shorter than its greatest height, before it fills
  switch (GetParam().growth) {
    case Growth::OneThenSettle:
      while (entries < wanted) {
        add_entry();
        settle();
        expect_bottom_entry_in_view();
        if (const ImGuiWindow* w = area_window(); w && !w->ScrollbarY) seen_short = true;
      }
      EXPECT_TRUE(seen_short) << "the area never grew";
      break;
    case Growth::OnePerFrame:
      while (entries < wanted) {
        add_entry();
        ASSERT_TRUE(runner_pass());
      }
      settle();
      break;
    case Growth::SeveralAtOnce:
      while (entries < wanted) {
        for (int i = 0; i < 5; ++i) add_entry();
        settle();
        expect_bottom_entry_in_view();
      }
      break;
    case Growth::AllInOneFrame:
      while (entries < wanted) add_entry();
      settle();
      break;
  }
  expect_bottom_entry_in_view();
  const ImGuiWindow* w = area_window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ScrollbarY) << "the entries never filled the area";
}

// Scrolled away from the end (as a wheel would), the area stays where it
// was while entries come; back at the end, it follows them again.
class StickyAreaScrolledAway : public StickyArea {};

TEST_P(StickyAreaScrolledAway, StaysWhereItWasScrolledToUntilBackAtTheEnd) {
  while (entries < entries_wanted()) add_entry();
  settle();
  ImGuiWindow* w = area_window();
  ASSERT_NE(w, nullptr);
  ASSERT_GT(w->ScrollMax.y, 40.0f);
  const float away = std::floor(w->ScrollMax.y / 2.0f);
  ImGui::SetScrollY(w, away);
  request_repaint(*gui.repaint);
  settle();
  for (int i = 0; i < 3; ++i) {
    add_entry();
    settle();
    EXPECT_FLOAT_EQ(w->Scroll.y, away) << "after " << i + 1 << " more entries";
  }
  ImGui::SetScrollY(w, w->ScrollMax.y);
  request_repaint(*gui.repaint);
  settle();
  add_entry();
  settle();
  expect_bottom_entry_in_view();
}

std::vector<StickyCase> cases() {
  std::vector<StickyCase> out;
  for (ImVec2 window : {ImVec2(1280.0f, 800.0f), ImVec2(900.0f, 600.0f)})
    for (Area area : {Area::ConsoleHistory, Area::CaptureList, Area::HotplugEvents})
      for (Growth growth : {Growth::OneThenSettle, Growth::OnePerFrame, Growth::SeveralAtOnce, Growth::AllInOneFrame})
        out.push_back({area, growth, window});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Areas, StickyArea, ::testing::ValuesIn(cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Areas, StickyAreaScrolledAway,
                         ::testing::Values(StickyCase{Area::ConsoleHistory, Growth::OneThenSettle, ImVec2(1280.0f, 800.0f)},
                                           StickyCase{Area::CaptureList, Growth::OneThenSettle, ImVec2(1280.0f, 800.0f)},
                                           StickyCase{Area::HotplugEvents, Growth::OneThenSettle, ImVec2(1280.0f, 800.0f)}),
                         case_name);

}  // namespace
}  // namespace varnokt
