#include "ui/log_panel.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "ui/next_frame.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

// The log panel in a window `height` high, its entries recorded.
struct LogPanel : ::testing::Test {
  ImGuiHarness gui;
  LogHandle log = make_shared_log();
  std::string text;
  float height = 400.0f;

  void SetUp() override { set_rect_recording(true); }
  void TearDown() override { set_rect_recording(false); }

  // `after_sync`: what happens between the panel taking in the log's lines
  // and drawing them.
  void draw(const std::function<void()>& after_sync = {}) {
    set_rect_recording(true);  // only this frame's entries
    gui.frame([&] {
      test::begin_test_window("log", ImVec2(900.0f, height));
      text = test::logged_text([&] { draw_log_panel(*log, after_sync); });
      ImGui::End();
    });
  }

  static ImGuiWindow* view() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).find("##log_lines") != std::string_view::npos) return w;
    return nullptr;
  }

  std::vector<std::size_t> drawn_entries(std::size_t count) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < count; ++i)
      if (recorded_rect(fmt::format("log_entry:{}", i))) out.push_back(i);
    return out;
  }

  // What is drawn fills the view: consecutive entries, the first reaching
  // above its top and the last below its bottom (or being the last entry).
  void expect_view_filled(std::size_t count) const {
    const ImGuiWindow* w = view();
    ASSERT_NE(w, nullptr);
    const std::vector<std::size_t> drawn = drawn_entries(count);
    ASSERT_FALSE(drawn.empty());
    for (std::size_t k = 1; k < drawn.size(); ++k) ASSERT_EQ(drawn[k], drawn[k - 1] + 1) << k;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const ImRect first = *recorded_rect(fmt::format("log_entry:{}", drawn.front()));
    const std::optional<ImRect> hint = recorded_rect(fmt::format("log_hint:{}", drawn.back()));
    const ImRect last = hint ? *hint : *recorded_rect(fmt::format("log_entry:{}", drawn.back()));
    EXPECT_LE(first.Min.y, w->InnerRect.Min.y) << "entry " << drawn.front();
    if (drawn.back() + 1 < count) {
      EXPECT_GE(last.Max.y + spacing, w->InnerRect.Max.y) << "entry " << drawn.back();
    }
  }
};

// Entries that end with a line feed are one line high, as ImGui draws them.
TEST_F(LogPanel, StuckToTheEndItShowsEveryEntryThatFits) {
  constexpr std::size_t kCount = 60;
  for (std::size_t i = 0; i < kCount; ++i) push_log_line(*log, fmt::format("entry {:03}\n", i));
  draw();
  draw();
  const ImGuiWindow* w = view();
  ASSERT_NE(w, nullptr);
  const float pitch = text_font(TextStyle::Small)->FontSize + ImGui::GetStyle().ItemSpacing.y;
  const auto fit = static_cast<std::size_t>(w->InnerRect.GetHeight() / pitch);
  ASSERT_GE(fit, 10u);
  for (std::size_t i = kCount - fit; i < kCount; ++i)
    EXPECT_NE(text.find(fmt::format("entry {:03}", i)), std::string::npos) << i << "\n" << text;
  // The last entry sits at the bottom of the view.
  const ImRect last = *recorded_rect(fmt::format("log_entry:{}", kCount - 1));
  EXPECT_NEAR(last.Max.y, w->InnerRect.Max.y, 1.0f);
  expect_view_filled(kCount);
}

// Heights follow what each entry draws: several lines, empty lines, a line
// feed at either end, hint lines, and a text long enough for ImGui to lay it
// out line by line.
TEST_F(LogPanel, EveryScrollPositionShowsTheEntriesAtIt) {
  const std::vector<std::string> kinds = {
      "plain",        "ends with a feed\n", "two\nlines",   "\n=== after a feed", "",
      "\n",           "two feeds\n\n",      "  idVendor 0x046D",                  "  EP 0x81 IN  BULK\n",
      std::string(2100, 'x') + "\n" + std::string(10, 'y') + "\n",
  };
  constexpr std::size_t kCount = 200;
  for (std::size_t i = 0; i < kCount; ++i) push_log_line(*log, kinds[i % kinds.size()]);
  draw();
  draw();
  ImGuiWindow* w = view();
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(recorded_rect(fmt::format("log_entry:{}", kCount - 1))->Max.y, w->InnerRect.Max.y, 1.0f);
  const float max = w->ScrollMax.y;
  ASSERT_GT(max, 0.0f);
  for (const float at : {0.0f, 0.1f, 0.37f, 0.5f, 0.83f, 0.999f}) {
    SCOPED_TRACE(at);
    ImGui::SetScrollY(w, at * max);
    draw();
    w = view();
    EXPECT_NEAR(w->Scroll.y, at * max, 1.0f);
    expect_view_filled(kCount);
  }
  // The whole log scrolls exactly to its last entry: the content is as high
  // as what the entries draw.
  ImGui::SetScrollY(w, max);
  draw();
  draw();
  EXPECT_NEAR(recorded_rect(fmt::format("log_entry:{}", kCount - 1))->Max.y, view()->InnerRect.Max.y, 1.0f);
}

// Each entry in the colour of its rule, its hint line after it.
TEST_F(LogPanel, EntriesTakeTheirColoursAndHints) {
  const std::vector<std::pair<std::string, Rgb>> entries = {
      {"=== Device Descriptor ===", palette::kLightBlue}, {"Error: ReadPipe failed", palette::kRed},
      {"  idVendor 0x046D", palette::kValue},            {"[HIT] GET_STATUS", palette::kGreen},
      {"Cannot open: denied", palette::kOrange},         {"plain", palette::kValue},
  };
  for (const auto& [line, colour] : entries) push_log_line(*log, line);
  draw();
  const ImGuiWindow* w = view();
  ASSERT_NE(w, nullptr);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].first);
    const ImRect r = *recorded_rect(fmt::format("log_entry:{}", i));
    int glyph_vertices = 0;
    for (const ImDrawVert& v : w->DrawList->VtxBuffer)
      if (r.Contains(v.pos)) {
        ++glyph_vertices;
        EXPECT_EQ(v.col, IM_COL32(entries[i].second.r, entries[i].second.g, entries[i].second.b, 255));
      }
    EXPECT_GT(glyph_vertices, 0);
    const std::optional<std::string_view> hint = log_hint(entries[i].first);
    EXPECT_EQ(recorded_rect(fmt::format("log_hint:{}", i)).has_value(), hint.has_value());
    if (hint) {
      const std::size_t at = text.find(entries[i].first);
      ASSERT_NE(at, std::string::npos) << text;
      EXPECT_NE(text.find(*hint, at), std::string::npos) << text;
    }
  }
}

TEST_F(LogPanel, AnEmptyLogAsksForAnOperation) {
  draw();
  EXPECT_NE(text.find("Run an operation above"), std::string::npos) << text;
  push_log_line(*log, "first");
  draw();
  EXPECT_EQ(text.find("Run an operation above"), std::string::npos) << text;
  EXPECT_NE(text.find("first"), std::string::npos) << text;
  clear_log(*log);
  draw();
  EXPECT_NE(text.find("Run an operation above"), std::string::npos) << text;
}

// A line wider than the panel brings a horizontal scroll bar, which must not
// cover a line: however many lines the log holds, each one is inside the
// view, or the vertical scroll bar shows that there is more.
TEST_F(LogPanel, AWideLineHidesNoLineWithoutAScrollBar) {
  height = 300.0f;
  const std::string wide = "  Cannot open: " + std::string(300, 'w');  // and its hint line
  for (std::size_t count = 1; count <= 24; ++count) {
    SCOPED_TRACE(count);
    clear_log(*log);
    for (std::size_t i = 0; i + 1 < count; ++i) push_log_line(*log, fmt::format("line {}", i));
    push_log_line(*log, count % 2 == 0 ? wide : wide + " (last)");
    for (int f = 0; f < 4; ++f) draw();
    const ImGuiWindow* w = view();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ScrollbarX);
    if (w->ScrollbarY) continue;
    for (std::size_t i = 0; i < count; ++i) {
      for (const std::string& key : {fmt::format("log_entry:{}", i), fmt::format("log_hint:{}", i)}) {
        const std::optional<ImRect> r = recorded_rect(key);
        if (key.starts_with("log_hint") && !r) continue;
        ASSERT_TRUE(r.has_value()) << key << " is not drawn";
        EXPECT_GE(r->Min.y, w->InnerRect.Min.y - 0.5f) << key;
        EXPECT_LE(r->Max.y, w->InnerRect.Max.y + 0.5f) << key;
      }
    }
  }
}

// A job pushes lines at any moment, also after the panel took in the log's
// lines and before it draws them: those lines have no place in the panel's
// layout yet, and wait for the next frame. Each frame holds one line, wide
// and narrow in turn, so that some frame's view is taller than the line by
// the horizontal scroll bar that is about to show.
TEST_F(LogPanel, LinesPushedWhileAFrameIsDrawnWaitForTheNextOne) {
  const std::string wide = "  Cannot open: " + std::string(300, 'w');
  const std::vector<std::string> pushed = {"  idVendor 0x046D", "Cannot open: denied", "  EP 0x81 IN  BULK", "x"};
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE(f);
    clear_log(*log);
    const std::string line = f % 2 == 0 ? wide : "narrow";
    push_log_line(*log, line);
    draw([&] {
      for (const std::string& l : pushed) push_log_line(*log, l);
    });
    EXPECT_TRUE(recorded_rect("log_entry:0").has_value());
    for (std::size_t i = 1; i <= pushed.size(); ++i)
      EXPECT_FALSE(recorded_rect(fmt::format("log_entry:{}", i)).has_value()) << i << " drawn before it was sized";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    for (const std::string& l : pushed) EXPECT_EQ(text.find(l), std::string::npos) << text;
  }
  draw();
  draw();
  for (const std::string& l : pushed) EXPECT_NE(text.find(l), std::string::npos) << text;
}

// The same, with a job pushing a line every 20 us while each frame empties
// the log and pushes one line, wide and narrow in turn.
TEST_F(LogPanel, AJobPushingLinesAllTheTimeLeavesEveryFrameWhole) {
  const std::string wide = "  Cannot open: " + std::string(300, 'w');
  std::atomic<bool> stop{false};
  std::thread job([&] {
    for (std::size_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
      push_log_line(*log, i % 2 == 0 ? "  idVendor 0x046D" : "Cannot open: denied");
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  for (int f = 0; f < 4000; ++f) {
    clear_log(*log);
    push_log_line(*log, f % 2 == 0 ? wide : "narrow");
    draw();
    if (::testing::Test::HasFailure()) break;
  }
  stop = true;
  job.join();
}

// A log far too long to measure in one frame (a loaded session of 300,000
// entries, a third of them with a hint line): the frames after it ask for
// more frames while entries are left to measure, and the second already
// draws the last entries, each with its hint line or none; fewer than 10,000
// frames measure them all, and the list then scrolls exactly to its last
// entry, which ends at the view's bottom, and is as high as the entries and
// their hint lines.
TEST_F(LogPanel, ALongLogIsMeasuredOverFramesAndDrawnRightAtOnce) {
  constexpr std::size_t kCount = 300000;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kCount; ++i)
    lines.push_back(i % 3 == 0 ? fmt::format("  idVendor 0x{:04X}", i % 65536) : fmt::format("line {}", i));
  replace_log(*log, lines);
  take_next_frame_wanted();
  draw();
  EXPECT_TRUE(take_next_frame_wanted()) << "the rest is measured in later frames";
  draw();  // scrolled to the end, as asked in the frame before
  EXPECT_TRUE(take_next_frame_wanted());
  std::size_t drawn = 0;
  for (std::size_t i = kCount - 40; i < kCount; ++i) {
    if (!recorded_rect(fmt::format("log_entry:{}", i))) continue;
    ++drawn;
    EXPECT_EQ(recorded_rect(fmt::format("log_hint:{}", i)).has_value(), log_hint(lines[i]).has_value()) << i;
  }
  EXPECT_GE(drawn, 5u);
  EXPECT_NE(text.find(lines[kCount - 1]), std::string::npos);
  int frames = 2;
  do {
    draw();
    ++frames;
  } while (take_next_frame_wanted() && frames < 10000);
  draw();
  draw();
  const ImGuiWindow* w = view();
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->Scroll.y, w->ScrollMax.y, 1.0f) << frames;
  EXPECT_LT(frames, 10000);
  const ImRect last = *recorded_rect(fmt::format("log_entry:{}", kCount - 1));
  EXPECT_NEAR(last.Max.y, w->InnerRect.Max.y, 1.0f);
  // Every entry measured: a third of them one hint line higher.
  const float pitch = text_font(TextStyle::Small)->FontSize + ImGui::GetStyle().ItemSpacing.y;
  EXPECT_NEAR(w->ContentSize.y + ImGui::GetStyle().ItemSpacing.y, pitch * (kCount + kCount / 3), pitch);
}

}  // namespace
}  // namespace varnokt
