// Load Session over the whole program state: the loaded lines are held once,
// in the log, and the Session tab still shows and saves what it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "capture/capture_list.h"
#include "main/central_panel.h"
#include "main/frame.h"
#include "session/session_jobs.h"
#include "session/session_json.h"
#include "support/bench_frame.h"
#include "support/imgui_text.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

class SessionLoad : public test::BenchFrameTest {
 protected:
  void SetUp() override {
    BenchFrameTest::SetUp();
    machine->set_call_logging(false);
    std::filesystem::create_directories(machine->temp_folder());
    app.session_path = (machine->temp_folder() / "load-session.json").string();
    app.selected_device = 0;
    app.current_tab = Tab::Session;
  }
  void TearDown() override {
    std::filesystem::remove(app.session_path);  // the bench's temp folder outlives a run
    BenchFrameTest::TearDown();
  }
  void put(const Session& s) { std::ofstream(app.session_path, std::ios::binary) << session_to_json(s); }
};

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Heap bytes in use: the main arena and the blocks mapped apart.
std::size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
#endif

TEST_F(SessionLoad, TheLoadedLinesAreHeldOnceInTheLog) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counts glibc's own heap";
#else
  constexpr std::size_t kLines = 20000;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kLines; ++i) lines.push_back(fmt::format("{:06}  {}", i, std::string(90, 'x')));
  put(make_session(lines, {}, app.devices[0], {}));
  std::size_t once = 0;  // what one copy of the lines takes
  {
    const std::size_t start = heap_in_use();
    const std::vector<std::string> copy = lines;
    once = heap_in_use() - start;
  }
  lines = {};
  const std::size_t before = heap_in_use();
  load_session(app.session_path, *app.log, app.loaded_session);
  const std::size_t held = heap_in_use() - before;
  ASSERT_TRUE(app.loaded_session);
  EXPECT_EQ(log_slice(*app.log, 0, 0).total, kLines);
  // Once, with the room a growing list leaves; a second copy would double it.
  EXPECT_LT(held, once * 3 / 2) << "the Load keeps " << held << " B for lines that take " << once << " B";
#endif
}

TEST_F(SessionLoad, TheLoadedLineAndTheNextSaveStayAsTheyWere) {
  DeviceInfo saved_device = app.devices[0];
  saved_device.product = "Saved Gadget";
  Session saved = make_session({"=== loaded ===", "  second line", "third"},
                               {{7, "IN", 0, 2, 9, "5b", "ctrl C0 01 0 0"}}, saved_device,
                               std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
  put(saved);
  append_capture(*app.captures, {5, "OUT", 2, std::nullopt, 1, "00", "bulk-out 02 00"});
  frame();
  const auto load = recorded_rect("load_session");
  ASSERT_TRUE(load);
  harness.click(load->GetCenter(), [&] { update_frame(app, gui); });
  EXPECT_EQ(log_snapshot(*app.log), saved.log_lines);
  ASSERT_TRUE(app.loaded_session);
  EXPECT_EQ(app.loaded_session->device, saved_device);
  EXPECT_EQ(app.loaded_session->saved_at, "epoch+19675d 22:13:20 UTC");
  EXPECT_EQ(app.loaded_session->transfers, saved.transfers);

  std::string text;
  harness.frame([&] {
    test::begin_test_window("session", ImVec2(1200, 600));
    text = test::logged_text([&] { draw_central_panel(app, app.devices[0].vid, app.devices[0].pid, gui); });
    ImGui::End();
  });
  EXPECT_NE(text.find("Loaded: Saved Gadget  |  epoch+19675d 22:13:20 UTC  |  3 log lines  1 captures"),
            std::string::npos)
      << text;

  // Save takes the log, the capture list and the selected device, as it did
  // before the Load: the loaded session's own transfers stay out of it.
  machine->set_wall_clock(std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'060)));
  start_save_session(app.log, app.busy, gui.repaint, *app.captures, app.devices[0], app.session_path,
                     [](std::function<void()> body) { body(); });
  std::ifstream in(app.session_path, std::ios::binary);
  const auto again = session_from_json(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(*again, make_session(saved.log_lines, captures_snapshot(*app.captures), app.devices[0],
                                 std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'060))));
  EXPECT_EQ(log_snapshot(*app.log).back(), "Session saved to '" + app.session_path + "'");
}

}  // namespace
}  // namespace varnokt
