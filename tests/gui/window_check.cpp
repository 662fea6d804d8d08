// A throwaway program that opens a real window through our runner, draws the
// text styles with their icons, and closes itself: the check that the window,
// its GL context, the fonts and the repaint path work on a display (run
// under Xvfb by CTest, or by hand for a look).
//
// Where it can reach its own window on X (VARNOKT_WINDOW_CHECK_CLICKS), it
// then draws the program's frame over the built-in bench and clicks device
// rows in it from another thread, as a person would: the pointer moves onto
// a row and rests, the button goes down and, a chosen number of frames
// later, up; the pointer is not moved again. Once the window has gone quiet,
// the frame left on screen must show the clicked row selected. A release
// that comes while the runner still owes frames after the press is the case
// that once left the old selection on screen until the pointer moved.
//
//   varnokt_window_check            draw until the checks pass, then close
//   varnokt_window_check --hold S   keep the window up S seconds more
//
// Built as its own executable by cmake/imgui.cmake; the guard keeps it out
// of the test executable, whose sources are every .cpp under tests/.
#if defined(VARNOKT_WINDOW_CHECK)

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <imgui.h>

#include "window/app_runner.h"
#include "ui/fonts.h"
#include "jobs/jobs.h"
#include "jobs/shared_log.h"

#if defined(VARNOKT_WINDOW_CHECK_CLICKS)
#include <condition_variable>
#include <mutex>

#include <GL/gl.h>
#include <fmt/format.h>

#include "main/app_state.h"
#include "main/frame.h"
#include "main/style.h"
#include "ui/widgets.h"
#include "x11_window.h"
#endif

namespace varnokt {
namespace {

constexpr int kMinFrames = 20;
constexpr auto kTimeLimit = std::chrono::seconds(60);

struct CheckResult {
  int frames = 0;
  bool icons_found = false;
  bool passed = false;
  bool clicks_checked = false;
  bool clicks_passed = true;
};

#if defined(VARNOKT_WINDOW_CHECK_CLICKS)

using x11check::Rgb;

constexpr const char* kTitle = "Varnokt window check";
constexpr auto kQuiet = std::chrono::milliseconds(300);

// A row's fill as it reaches the screen: the colour blended over the device
// list's panel fill.
Rgb over_panel(ImU32 colour) {
  const ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  const Rgb panel{24, 34, 46};
  const auto mix = [&](float top, int under) {
    return static_cast<int>(top * 255.0f * c.w + static_cast<float>(under) * (1.0f - c.w) + 0.5f);
  };
  return {mix(c.x, panel.r), mix(c.y, panel.g), mix(c.z, panel.b)};
}

bool close_to(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Clicks device rows 0 and 1 of the program's frame in turn. The UI thread
// draws and reads back the frames; the clicker thread drives the pointer.
class RowClicks {
 public:
  explicit RowClicks(RepaintHandle repaint) : repaint_(std::move(repaint)) {
    set_rect_recording(true);
    app_.hotplug_started = true;  // the monitor would only add frames of its own
    refresh_devices(app_);
    clicker_ = std::thread([this] { click_rows(); });
  }
  ~RowClicks() {
    {
      std::lock_guard lock(mutex_);
      abandoned_ = true;
    }
    changed_.notify_all();
    clicker_.join();
    set_rect_recording(false);
  }
  RowClicks(const RowClicks&) = delete;
  RowClicks& operator=(const RowClicks&) = delete;

  // UI thread, once per frame.
  void update(GuiContext& gui) {
    update_frame(app_, gui);
    std::unique_lock lock(mutex_);
    ++frames_;
    int rows = 0;
    for (int row = 0; row < 2; ++row)
      if (const auto rect = recorded_rect(fmt::format("device_row_{}", row))) {
        sample_at_[row] = ImVec2(rect->Min.x + 3.0f, rect->GetCenter().y);
        ++rows;
      }
    if (rows == 2 && !rows_drawn_) {
      rows_drawn_ = true;
      changed_.notify_all();
    }
    if (press_seen_ < 0 && waiting_for_press_ && ImGui::GetIO().MouseDown[0]) press_seen_ = frames_;
    // The release goes out while this frame is drawn, so the runner's next
    // poll takes it.
    if (press_seen_ >= 0 && !released_ && frames_ - press_seen_ == hold_frames_) {
      release_due_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::seconds(5), [this] { return released_ || abandoned_; });
    }
  }

  // UI thread, after each frame is rendered: the colours it leaves at the
  // rows.
  void read_back(int height) {
    std::lock_guard lock(mutex_);
    for (int row = 0; row < 2; ++row) {
      unsigned char px[4] = {};
      glReadPixels(static_cast<int>(sample_at_[row].x), height - 1 - static_cast<int>(sample_at_[row].y), 1, 1, GL_RGBA,
                   GL_UNSIGNED_BYTE, px);
      shown_[row] = Rgb{px[0], px[1], px[2]};
    }
  }

  bool done() {
    std::lock_guard lock(mutex_);
    return done_;
  }
  bool passed() {
    std::lock_guard lock(mutex_);
    return failures_ == 0 && trials_ > 0;
  }

 private:
  void click_rows() {
    auto display = x11check::Display::open();
    const auto window = display ? display->wait_drawn(kTitle, std::chrono::seconds(10)) : std::nullopt;
    if (!window) {
      std::printf("window check: cannot reach the window on X\n");
      finish(1);
      return;
    }
    {
      std::unique_lock lock(mutex_);
      if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return rows_drawn_ || abandoned_; })) {
        std::printf("window check: the bench's first two device rows were never drawn\n");
        lock.unlock();
        finish(1);
        return;
      }
    }
    int failures = 0;
    // Each row with the button held 0, 1, 2 frames after the one that saw
    // the press, and once until the window has gone quiet.
    for (int trial = 0; trial < 2 * (kFramesAfterWake + 1) && !abandoned(); ++trial) {
      const int row = trial % 2;
      const int hold = trial / 2;
      if (!click(*display, *window, row, hold)) {
        std::printf("window check: the click on row %d did not go through\n", row);
        ++failures;
        break;
      }
      wait_until_quiet();
      std::lock_guard lock(mutex_);
      const Rgb selected = over_panel(accent_alpha(64));
      const Rgb clicked = shown_[row], other = shown_[1 - row];
      if (!close_to(clicked, selected) || close_to(other, selected)) {
        std::printf("window check: stale frame after a click on row %d held %d frame(s): the row shows "
                    "rgb(%d,%d,%d), the other rgb(%d,%d,%d); selected is rgb(%d,%d,%d)\n",
                    row, hold, clicked.r, clicked.g, clicked.b, other.r, other.g, other.b, selected.r, selected.g,
                    selected.b);
        ++failures;
      }
      ++trials_;
    }
    finish(failures);
  }

  bool click(x11check::Display& display, unsigned long window, int row, int hold) {
    ImVec2 at;
    {
      std::lock_guard lock(mutex_);
      at = ImVec2(sample_at_[row].x + 100.0f, sample_at_[row].y);
    }
    if (!display.move_pointer(window, static_cast<int>(at.x), static_cast<int>(at.y))) return false;
    wait_until_quiet();  // hover settled, no frame owed
    {
      std::lock_guard lock(mutex_);
      waiting_for_press_ = true;
      press_seen_ = -1;
      hold_frames_ = hold;
      release_due_ = released_ = false;
    }
    if (!display.press(window, true)) return false;
    {
      // A hold past the owed frames has no frame to wait for: it ends once
      // the window is quiet.
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, kQuiet, [this] { return release_due_ || abandoned_; });
    }
    const bool up = display.press(window, false);
    {
      std::lock_guard lock(mutex_);
      released_ = true;
      waiting_for_press_ = false;
    }
    changed_.notify_all();
    return up;
  }

  // Until no frame has been drawn for a while: what is on screen stays.
  void wait_until_quiet() {
    for (int tries = 0; tries < 40; ++tries) {
      int before = 0;
      {
        std::lock_guard lock(mutex_);
        before = frames_;
      }
      std::this_thread::sleep_for(kQuiet);
      std::lock_guard lock(mutex_);
      if (frames_ == before || abandoned_) return;
    }
  }

  bool abandoned() {
    std::lock_guard lock(mutex_);
    return abandoned_;
  }

  void finish(int failures) {
    {
      std::lock_guard lock(mutex_);
      failures_ = failures;
      done_ = true;
    }
    request_repaint(*repaint_);
  }

  RepaintHandle repaint_;
  AppState app_;
  std::thread clicker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int frames_ = 0;
  bool rows_drawn_ = false;
  ImVec2 sample_at_[2];
  Rgb shown_[2];
  bool waiting_for_press_ = false;
  int press_seen_ = -1;
  int hold_frames_ = 0;
  bool release_due_ = false;
  bool released_ = false;
  bool abandoned_ = false;
  bool done_ = false;
  int failures_ = 0;
  int trials_ = 0;
};

#endif  // VARNOKT_WINDOW_CHECK_CLICKS

class CheckApp final : public App {
 public:
  CheckApp(GuiContext& gui, double hold_seconds, CheckResult& result)
      : hold_seconds_(hold_seconds), result_(result), repaint_(gui.repaint) {
#if defined(VARNOKT_WINDOW_CHECK_CLICKS)
    gui.after_render = [this](int, int height) {
      if (clicks_) clicks_->read_back(height);
    };
#endif
    // A job that ends while the loop sleeps: its repaint must wake the loop.
    spawn_job(log_, busy_, repaint_, [](const LogHandle& log) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      push_log_line(*log, "[OK] job finished on its own thread");
    });
    // Frames from another thread, as the spinner's and the monitor's are.
    ticker_ = std::thread([this] {
      while (!stop_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        request_repaint(*repaint_);
      }
    });
  }
  ~CheckApp() override { stop_ticker(); }
  CheckApp(const CheckApp&) = delete;
  CheckApp& operator=(const CheckApp&) = delete;

  void update(GuiContext& gui) override {
    ++frames_;
#if defined(VARNOKT_WINDOW_CHECK_CLICKS)
    if (clicks_) {
      clicks_->update(gui);
      if (clicks_->done()) gui.close_window();
      if (std::chrono::steady_clock::now() - started_ > kTimeLimit) gui.close_window();
      return;
    }
#endif
    draw_samples();
    const bool job_done = !is_busy(*busy_) && !log_snapshot(*log_).empty();
    if (frames_ >= kMinFrames && job_done) {
      if (!passed_at_) passed_at_ = std::chrono::steady_clock::now();
      const auto held = std::chrono::duration<double>(std::chrono::steady_clock::now() - *passed_at_).count();
      if (held >= hold_seconds_) next_part(gui);
    }
    if (std::chrono::steady_clock::now() - started_ > kTimeLimit) gui.close_window();
  }

  void on_exit() override {
#if defined(VARNOKT_WINDOW_CHECK_CLICKS)
    result_.clicks_checked = clicks_ != nullptr && clicks_->done();
    result_.clicks_passed = result_.clicks_checked && clicks_->passed();
    clicks_.reset();
#endif
    result_.frames = frames_;
    result_.passed = passed_at_.has_value();
    ImFont* body = text_font(TextStyle::Body);
    result_.icons_found = body != nullptr && body->FindGlyphNoFallback(0x1F50A) != nullptr;
  }

 private:
  void stop_ticker() {
    stop_ = true;
    if (ticker_.joinable()) ticker_.join();
  }

  // The samples are done: on to the row clicks where they are built, else
  // close. The ticker's frames would hide a stale one, so it stops first.
  void next_part(GuiContext& gui) {
#if defined(VARNOKT_WINDOW_CHECK_CLICKS)
    stop_ticker();
    apply_dark_style(ImGui::GetStyle());
    clicks_ = std::make_unique<RowClicks>(repaint_);
    static_cast<void>(gui);
#else
    gui.close_window();
#endif
  }

  void draw_samples() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##window_check", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    const auto line = [](ImFont* font, const char* text) {
      ImGui::PushFont(font);
      ImGui::TextUnformatted(text);
      ImGui::PopFont();
    };
    line(sized_font(18.0f), "Varnokt  \xE2\x9F\xB3  Scan  \xE2\x80\x94 18");
    line(text_font(TextStyle::Body), "Body 14: \xF0\x9F\x8C\xB3 Tree  \xF0\x9F\x94\xAC Probe  \xF0\x9F\x92\xBE Firmware  \xF0\x9F\x8E\xAE Puppet  \xF0\x9F\x94\x8C Port  \xF0\x9F\x93\x8A Bandwidth");
    line(text_font(TextStyle::Body), "\xF0\x9F\x94\xA7 Zadig  \xE2\x9A\xA1 Power  \xE2\x87\x94 Compare  \xF0\x9F\x92\xBF Session  \xF0\x9F\x94\x94 Hotplug  \xF0\x9F\x93\x8B Capture  \xF0\x9F\x96\xA5 WMI");
    line(text_font(TextStyle::Small), "Small 12: \xF0\x9F\x94\x8A Audio \xF0\x9F\x96\xB1 HID \xE2\x97\x8B Unknown \xF0\x9F\x93\xB7 Image \xF0\x9F\x96\xA8 Printer \xF0\x9F\x92\xBE Storage \xE2\x8A\x95 Hub \xF0\x9F\x92\xB3 Smart card \xF0\x9F\x93\xB9 Video \xF0\x9F\x93\xA1 Wireless \xE2\x9A\x99 Vendor");
    line(text_font(TextStyle::Small, Emphasis::Strong), "Small strong: Interactive Transfer  \xE2\x96\xB6  Run Deep Probe");
    line(text_font(TextStyle::Small, Emphasis::Italic), "\xE2\x86\x92 Small italic: Identifies the manufacturer \xE2\x80\x94 hint line");
    line(text_font(TextStyle::Monospace), "Mono 13: EP 0x81  IN  BULK  max 512  \xE2\x86\x90 \xE2\x86\x92 125 \xC2\xB5s  \xE2\x9F\xB3 \xE2\xAC\xA1");
    line(find_font(FontFace::MonoBold, 13.0f), "Mono bold 13: EP 0x02 OUT");
    line(find_font(FontFace::SansBold, 15.0f), "\xE2\xAC\xA1  USB Receiver [046D:C52B]  (bold 15)");
    line(sized_font(13.0f), "\xE2\x8A\x9E  Configuration 1   \xE2\x97\x88  Interface 0  \xE2\x80\x94  HID (13)");
    line(sized_font(11.0f), "046D:C52B  HID  (11)");
    line(sized_font(16.0f), "\xF0\x9F\x94\x8D  Filter\xE2\x80\xA6  Select a device from the list (16)");
    line(sized_font(30.0f), "\xF0\x9F\x94\x8A \xF0\x9F\x96\xB1 \xF0\x9F\x92\xBE \xE2\x8A\x95 \xE2\x9A\xA0 \xE2\x9C\x93 \xF0\x9F\x92\xA1 \xF0\x9F\x93\x9D (30)");
    ImGui::Separator();
    for (const std::string& entry : log_snapshot(*log_)) ImGui::TextUnformatted(entry.c_str());
    ImGui::End();
  }

  double hold_seconds_;
  CheckResult& result_;
  RepaintHandle repaint_;
  LogHandle log_ = make_shared_log();
  BusyHandle busy_ = make_busy_flag();
  std::atomic<bool> stop_{false};
  std::thread ticker_;
  int frames_ = 0;
  std::optional<std::chrono::steady_clock::time_point> passed_at_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
#if defined(VARNOKT_WINDOW_CHECK_CLICKS)
  std::unique_ptr<RowClicks> clicks_;
#endif
};

}  // namespace
}  // namespace varnokt

int main(int argc, char** argv) {
  double hold_seconds = 0.0;
  if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) hold_seconds = std::atof(argv[2]);

  varnokt::WindowOptions options;
  options.title = "Varnokt window check";
  // A small disc as the icon: the runner must take RGBA pixels.
  options.icon.width = options.icon.height = 16;
  for (int i = 0; i < 16 * 16; ++i) {
    const int dx = i % 16 - 8;
    const int dy = i / 16 - 8;
    const std::uint8_t alpha = dx * dx + dy * dy < 49 ? 255 : 0;
    options.icon.rgba.insert(options.icon.rgba.end(), {30, 136, 229, alpha});
  }

  varnokt::CheckResult check;
  const auto result = varnokt::run_app("Varnokt", options, [&](varnokt::GuiContext& gui) {
    return std::make_unique<varnokt::CheckApp>(gui, hold_seconds, check);
  });
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().message.c_str());
    return 1;
  }
  std::printf("window check: %d frames, icon glyphs %s, job %s\n", check.frames, check.icons_found ? "found" : "MISSING",
              check.passed ? "finished" : "DID NOT FINISH");
#if defined(VARNOKT_WINDOW_CHECK_CLICKS)
  std::printf("window check: device-row clicks %s\n",
              !check.clicks_checked ? "NOT DONE" : check.clicks_passed ? "shown at once" : "LEFT A STALE FRAME");
  if (!check.clicks_passed) return 1;
#endif
  return check.passed && check.icons_found ? 0 : 1;
}

#endif  // VARNOKT_WINDOW_CHECK
