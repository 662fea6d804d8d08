// What one frame of the window costs, and how long the program takes to show
// its first frame.
//
// BM_Frame: CPU time of one headless frame (an ImGui context over the
// program's fonts, NewFrame / update_frame / Render, no renderer) on a
// simulated machine with 10 devices and a 10-line log, and with 127 devices
// and a 100,000- or 1,000,000-line log; the first device is selected and the
// Probe tab shows the log panel. The figures are for frames after the first:
// the first frame after a log fills measures every line once (reported as
// first_frame_ms). The heap the log holds per line and the heap the log
// panel keeps per line beside it are measured too (glibc's mallinfo2, before
// and after). Each case runs nine times, interleaved with the others; the
// last lines compare the fastest run of each large case with the fastest of
// the small one, whose cost they must stay within 1.5 times of.
//
// BM_Load: a click on the Session tab's "Load Session" with a session of
// 1,000,000 log lines in the file. Timed: the frame of the click, in which
// the Load runs, and the frame after it, whose bound is 50 ms, checked on the
// slowest run. Measured from /proc/self: the resident memory at the peak of
// the Load's frame and after the frame that follows it, over what the
// program holds without a session, per line. Once into a program that holds
// no session yet, once replacing a session of the same size loaded before
// (whose lines the Load then frees).
//
// BM_StartToFirstFrame: from just before the varnokt executable starts to
// the first frame on screen, on an X display (run this program under
// xvfb-run; without a display it is skipped). The program reads no command
// line or environment of its own, so it is watched from outside: the window
// counts as drawn once its pixels are more than the black and white of an
// empty X screen (tests/gui/x11_window.h). It then gets WM_DELETE_WINDOW and
// must end with status 0. The program shows the built-in simulated bench, so
// the time includes its first enumeration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include <fmt/format.h>
#include <imgui.h>

#include "main/app_state.h"
#include "ui/fonts.h"
#include "main/frame.h"
#include "jobs/shared_log.h"
#include "main/style.h"
#include "session/session_jobs.h"
#include "session/session_json.h"
#include "ui/next_frame.h"
#include "ui/widgets.h"
#include "platform/sim/sim.h"

#if defined(VARNOKT_FIRST_FRAME)
#include "x11_window.h"
#endif

namespace varnokt {
namespace {

constexpr std::uint8_t kPortsPerController = 15;

// Devices of several classes spread over enough root hubs, none behind an
// external hub, so that every one of them is a row of the list.
std::shared_ptr<sim::Machine> make_machine(std::int64_t devices) {
  static constexpr std::uint8_t kClasses[] = {0x03, 0x08, 0x07, 0x0E, 0x01, 0x02, 0x0B, 0xFF};
  auto m = std::make_shared<sim::Machine>();
  sim::Hub* root = nullptr;
  for (std::int64_t i = 0; i < devices; ++i) {
    const auto port = static_cast<std::uint32_t>(i % kPortsPerController + 1);
    if (port == 1) root = &m->add_controller(kPortsPerController).root_hub();
    const std::uint8_t cls = kClasses[static_cast<std::size_t>(i) % std::size(kClasses)];
    root->attach(port, sim::device(0x1209, static_cast<std::uint16_t>(0x1000 + i))
                           .strings3("Maker", fmt::format("Device {}", i), fmt::format("SN{:04}", i))
                           .config(sim::ConfigBuilder()
                                       .interface(0, 0, cls, 0, 0)
                                       .endpoint(0x81, 2, 512, 0)
                                       .endpoint(0x02, 2, 512, 0)));
  }
  return m;
}

// A probe's output: headings, hits, errors and plain detail lines.
std::string log_line(std::int64_t i) {
  switch (i % 5) {
    case 0: return fmt::format("=== Vendor request 0x{:02X} ===", i % 256);
    case 1: return fmt::format("  [HIT] wValue 0x{:04X} -> 8 bytes: 0102030405060708", i % 65536);
    case 2: return fmt::format("  ControlTransfer failed: WIN32_ERROR(31) at step {}", i);
    case 3: return fmt::format("  bLength 18  bDescriptorType 0x01  line {}", i);
    default: return fmt::format("  detail line {} of the probe output", i);
  }
}

class HeadlessGui {
 public:
  HeadlessGui() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 800.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(-1.0f, -1.0f);
    load_fonts(*io.Fonts);
    apply_dark_style(ImGui::GetStyle());
  }
  ~HeadlessGui() { ImGui::DestroyContext(context_); }
  HeadlessGui(const HeadlessGui&) = delete;
  HeadlessGui& operator=(const HeadlessGui&) = delete;

  void frame(AppState& app) {
    ImGui::NewFrame();
    update_frame(app, gui_);
    ImGui::Render();
  }

 private:
  ImGuiContext* context_ = nullptr;
  GuiContext gui_{make_repaint_signal(), [] {}};
};

// Heap bytes in use: the main arena and the blocks mapped apart.
std::size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

double per_line(std::size_t before, std::size_t after, std::int64_t lines) {
  return after > before ? static_cast<double>(after - before) / static_cast<double>(lines) : 0.0;
}

void BM_Frame(benchmark::State& state) {
  const std::int64_t devices = state.range(0);
  const std::int64_t lines = state.range(1);
  sim::install(make_machine(devices));
  sim::current()->set_call_logging(false);
  HeadlessGui gui;
  AppState app;
  app.hotplug_started = true;  // no monitor thread enumerating beside the frames
  refresh_devices(app);
  if (static_cast<std::int64_t>(app.devices.size()) != devices) state.SkipWithError("not every device was found");
  app.selected_device = 0;
  app.current_tab = Tab::Probe;
  for (int i = 0; i < 3; ++i) gui.frame(app);  // ImGui's own buffers made, over an empty log

  const std::size_t before_log = heap_in_use();
  for (std::int64_t i = 0; i < lines; ++i) push_log_line(*app.log, log_line(i));
  const std::size_t before_panel = heap_in_use();
  const auto start = std::chrono::steady_clock::now();
  gui.frame(app);  // measures every line
  const std::chrono::duration<double, std::milli> first_frame = std::chrono::steady_clock::now() - start;
  // The panel measures what is out of view over the frames that follow.
  do gui.frame(app);
  while (take_next_frame_wanted());
  for (int i = 0; i < 3; ++i) gui.frame(app);  // the layout settled
  const std::size_t after_panel = heap_in_use();

  for (auto _ : state) gui.frame(app);
  state.counters["devices"] = static_cast<double>(app.devices.size());
  state.counters["log_lines"] = static_cast<double>(lines);
  state.counters["log_B_per_line"] = per_line(before_log, before_panel, lines);
  state.counters["panel_B_per_line"] = per_line(before_panel, after_panel, lines);
  state.counters["first_frame_ms"] = first_frame.count();
  sim::install(nullptr);
}

// On a shared machine a frame's time is mostly what the others leave it: the
// runs of the cases are interleaved (see main) and the comparison takes the
// fastest of each case's runs.
BENCHMARK(BM_Frame)
    ->ArgNames({"devices", "lines"})
    ->Args({10, 10})
    ->Args({127, 100000})
    ->Args({127, 1000000})
    ->Repetitions(9)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMicrosecond);

constexpr double kFrameAfterLoadBoundMs = 50.0;

// BM_Load's figures from the build in which the Load copied the lines into
// the log and kept them in the loaded session too, measured on the machine
// this was written on, with other builds running beside it (the middle of
// three runs): what the moved lines are compared with.
struct LoadBefore {
  double load_fastest_ms, load_cpu_ms, load_slowest_ms, peak_mb, peak_per_line, resident_per_line;
};
constexpr LoadBefore kFirstLoadBefore{1668, 1668, 2316, 272, 242.7, 196.1};
constexpr LoadBefore kReplacingLoadBefore{1538, 1536, 2408, 467, 438.6, 201.2};

// Resident memory of this process: now, and its peak since the last reset.
std::size_t resident_bytes() {
  std::size_t pages = 0;
  std::size_t resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu %zu", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t peak_resident_bytes() {
  std::size_t kb = 0;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::sscanf(line, "VmHWM: %zu kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb * 1024;
}

// The peak starts again from what is resident now; false where the kernel
// does not allow it.
bool reset_peak_resident() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the calling thread: on a shared machine, what the frame itself
// cost, without the waits the other processes add.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_Load(benchmark::State& state) {
  const std::int64_t lines = state.range(0);
  const bool replacing = state.range(1) != 0;
  sim::install(make_machine(10));
  sim::current()->set_call_logging(false);
  HeadlessGui gui;
  AppState app;
  app.hotplug_started = true;
  refresh_devices(app);
  app.selected_device = 0;
  app.current_tab = Tab::Session;
  app.session_path = (sim::current()->temp_folder() / "bench-session.json").string();
  {
    Session session;
    session.saved_at = "epoch+19675d 22:13:20 UTC";
    session.device = app.devices[0];
    session.log_lines.reserve(static_cast<std::size_t>(lines));
    for (std::int64_t i = 0; i < lines; ++i) session.log_lines.push_back(log_line(i));
    std::FILE* f = std::fopen(app.session_path.c_str(), "wb");
    const std::string text = session_to_json(session);
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) state.SkipWithError("cannot write");
    if (f != nullptr) std::fclose(f);
  }
  set_rect_recording(true);
  for (int i = 0; i < 3; ++i) gui.frame(app);
  const std::optional<ImRect> button = recorded_rect("load_session");
  if (!button) state.SkipWithError("no Load Session button");
  const ImVec2 at = button ? button->GetCenter() : ImVec2();
  ImGuiIO& io = ImGui::GetIO();
  malloc_trim(0);
  const std::size_t without_session = resident_bytes();  // what the memory figures are over

  double fastest_load = 1e300;
  double fastest_load_cpu = 1e300;
  double worst_load = 0.0;
  double worst_after = 0.0;
  std::size_t most_peak = 0;
  std::size_t most_resident = 0;
  const bool peak_known = reset_peak_resident();
  for (auto _ : state) {
    if (replacing && !app.loaded_session) load_session(app.session_path, *app.log, app.loaded_session);
    if (!replacing) {
      // A Load into a program that holds no session yet: what the last run
      // left is dropped, and glibc is made to merge the freed blocks now
      // rather than in the timed frames.
      clear_log(*app.log);
      app.loaded_session.reset();
      malloc_trim(0);
    }
    for (int i = 0; i < 3; ++i) gui.frame(app);
    // The click as ImGui takes it: over the button, pressed, released; the
    // release frame runs the Load.
    io.MousePos = at;
    gui.frame(app);
    io.MouseDown[0] = true;
    gui.frame(app);
    io.MouseDown[0] = false;
    const std::uint64_t generation = log_slice(*app.log, 0, 0).generation;
    reset_peak_resident();
    const double load_cpu_start = thread_cpu_ms();
    const auto load_start = std::chrono::steady_clock::now();
    gui.frame(app);
    const double load_ms = milliseconds_since(load_start);
    fastest_load_cpu = std::min(fastest_load_cpu, thread_cpu_ms() - load_cpu_start);
    const LogSlice loaded = log_slice(*app.log, 0, 0);
    if (loaded.generation == generation || loaded.total != static_cast<std::size_t>(lines))
      state.SkipWithError("the click did not load the session");
    io.MousePos = ImVec2(-1.0f, -1.0f);
    const auto after_start = std::chrono::steady_clock::now();
    gui.frame(app);
    const double after_ms = milliseconds_since(after_start);
    state.SetIterationTime((load_ms + after_ms) / 1000.0);
    fastest_load = std::min(fastest_load, load_ms);
    worst_load = std::max(worst_load, load_ms);
    worst_after = std::max(worst_after, after_ms);
    most_peak = std::max(most_peak, peak_resident_bytes());
    most_resident = std::max(most_resident, resident_bytes());
    take_next_frame_wanted();
  }
  set_rect_recording(false);
  const auto over = [&](std::size_t bytes) { return per_line(without_session, bytes, lines); };
  state.counters["log_lines"] = static_cast<double>(lines);
  state.counters["replacing"] = replacing ? 1.0 : 0.0;
  state.counters["load_frame_fastest_ms"] = fastest_load;
  state.counters["load_frame_cpu_ms"] = fastest_load_cpu;
  state.counters["load_frame_ms"] = worst_load;
  state.counters["frame_after_ms"] = worst_after;
  state.counters["peak_MB"] = peak_known ? static_cast<double>(most_peak) / 1e6 : 0.0;
  state.counters["peak_B_per_line"] = peak_known ? over(most_peak) : 0.0;
  state.counters["resident_B_per_line"] = over(most_resident);
  std::remove(app.session_path.c_str());
  sim::install(nullptr);
}

// Each run is the Load's frame and the frame after it; the counters are the
// slowest of the runs and the most memory any of them held.
BENCHMARK(BM_Load)->ArgNames({"lines", "replacing"})->Args({1000000, 0})->Args({1000000, 1})
    ->Iterations(5)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#if defined(VARNOKT_FIRST_FRAME)
void BM_StartToFirstFrame(benchmark::State& state) {
  auto display = x11check::Display::open();
  if (!display) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  for (auto _ : state) {
    const auto frame = x11check::measure_first_frame(*display, "Varnokt", {VARNOKT_EXECUTABLE},
                                                     std::chrono::seconds(60));
    if (!frame) {
      state.SkipWithError("the window was not drawn within 60 s");
      return;
    }
    if (frame->exit_status != 0) {
      state.SkipWithError("the program did not end with status 0 after its window was closed");
      return;
    }
    state.SetIterationTime(frame->milliseconds / 1000.0);
  }
}

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
#endif

// The console report, and at its end the large frame against the small one.
class Reporter : public benchmark::ConsoleReporter {
 public:
  Reporter() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The fastest run of a case when it was repeated, else its one run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (name.starts_with("BM_Load")) loads_.push_back(run.counters);
      if (run.run_type == Run::RT_Iteration && !fastest_.contains(name)) {
        cpu_[name] = run.GetAdjustedCPUTime();
        counters_[name] = run.counters;
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        fastest_.insert(name);
        cpu_[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& c : loads_) {
      const bool replacing = c["replacing"].value != 0.0;
      const LoadBefore& before = replacing ? kReplacingLoadBefore : kFirstLoadBefore;
      const double after = c["frame_after_ms"].value;
      std::printf("1,000,000-line Load%s:\n", replacing ? " replacing one as long" : "");
      std::printf("  the Load's frame %.0f ms fastest, %.0f ms of its thread's CPU at the least, %.0f ms slowest of "
                  "the runs (%.0f, %.0f and %.0f ms with the copy)\n",
                  c["load_frame_fastest_ms"].value, c["load_frame_cpu_ms"].value, c["load_frame_ms"].value,
                  before.load_fastest_ms, before.load_cpu_ms, before.load_slowest_ms);
      std::printf("  the first frame after it, slowest of the runs, %.1f ms (bound %.0f ms: %s)\n", after,
                  kFrameAfterLoadBoundMs, after <= kFrameAfterLoadBoundMs ? "within" : "OVER");
      if (c["peak_MB"].value > 0.0)
        std::printf("  resident at the peak %.0f MB, %.1f B per line over the program without a session (%.0f MB, "
                    "%.1f B per line with the copy)\n",
                    c["peak_MB"].value, c["peak_B_per_line"].value, before.peak_mb, before.peak_per_line);
      std::printf("  resident after it %.1f B per line over the program without a session (%.1f B per line with the "
                  "copy)\n",
                  c["resident_B_per_line"].value, before.resident_per_line);
    }
    const std::string repeats = fastest_.empty() ? "" : "/repeats:9";
    const auto small = cpu_.find("BM_Frame/devices:10/lines:10" + repeats);
    if (small == cpu_.end() || small->second <= 0.0) return;
    for (const char* lines : {"100000", "1000000"}) {
      const std::string name = fmt::format("BM_Frame/devices:127/lines:{}{}", lines, repeats);
      const auto large = cpu_.find(name);
      if (large == cpu_.end()) continue;
      const double ratio = large->second / small->second;
      auto& c = counters_[name];
      std::printf("127 devices and %s log lines: fastest frame CPU time %.1f us, %.2fx that of 10 and 10 (%s 1.5x); "
                  "the log holds %.1f B per line, the log panel keeps %.1f B per line beside it\n",
                  lines, large->second, ratio, ratio <= 1.5 ? "within" : "OVER", c["log_B_per_line"].value,
                  c["panel_B_per_line"].value);
    }
  }

 private:
  std::vector<benchmark::UserCounters> loads_;
  std::map<std::string, double> cpu_;
  std::set<std::string> fastest_;
  std::map<std::string, benchmark::UserCounters> counters_;
};

}  // namespace
}  // namespace varnokt

int main(int argc, char** argv) {
  // Repeated runs interleaved, unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  varnokt::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
