// A throwaway program that opens a real window through our runner, draws the
// text styles with their icons, and closes itself: the check that the window,
// its GL context, the fonts and the repaint path work on a display (run
// under Xvfb by CTest, or by hand for a look).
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

#include "main/app_runner.h"
#include "ui/fonts.h"
#include "jobs/jobs.h"
#include "jobs/shared_log.h"

namespace varnokt {
namespace {

constexpr int kMinFrames = 20;
constexpr auto kTimeLimit = std::chrono::seconds(60);

struct CheckResult {
  int frames = 0;
  bool icons_found = false;
  bool passed = false;
};

class CheckApp final : public App {
 public:
  CheckApp(GuiContext& gui, double hold_seconds, CheckResult& result)
      : hold_seconds_(hold_seconds), result_(result), repaint_(gui.repaint) {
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
  ~CheckApp() override {
    stop_ = true;
    ticker_.join();
  }
  CheckApp(const CheckApp&) = delete;
  CheckApp& operator=(const CheckApp&) = delete;

  void update(GuiContext& gui) override {
    ++frames_;
    draw_samples();
    const bool job_done = !is_busy(*busy_) && !log_snapshot(*log_).empty();
    if (frames_ >= kMinFrames && job_done) {
      if (!passed_at_) passed_at_ = std::chrono::steady_clock::now();
      const auto held = std::chrono::duration<double>(std::chrono::steady_clock::now() - *passed_at_).count();
      if (held >= hold_seconds_) gui.close_window();
    }
    if (std::chrono::steady_clock::now() - started_ > kTimeLimit) gui.close_window();
  }

  void on_exit() override {
    result_.frames = frames_;
    result_.passed = passed_at_.has_value();
    ImFont* body = text_font(TextStyle::Body);
    result_.icons_found = body != nullptr && body->FindGlyphNoFallback(0x1F50A) != nullptr;
  }

 private:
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
  return check.passed && check.icons_found ? 0 : 1;
}

#endif  // VARNOKT_WINDOW_CHECK
