// Renders chosen states of the window on the built-in bench and writes one
// PNG per state, to look at and to check that nothing draws blank. Run under
// Xvfb by scripts/test:  varnokt_screenshots <out-dir> [WIDTHxHEIGHT]
// Not the product: the product reads no command line.
#if defined(VARNOKT_SCREENSHOTS)

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#if defined(__linux__)
#include <GL/gl.h>
#endif

#include "console/console_command.h"
#include "firmware/read_firmware.h"
#include "window/app_runner.h"
#include "main/app_state.h"
#include "main/frame.h"
#include "platform/sim/sim.h"
#include "tools/power_status.h"
#include "tools/driver_query.h"
#include "tools/port_query.h"
#include "tools/power_tools.h"
#include "main/style.h"
#include "platform/platform.h"
#include "session/session_jobs.h"
#include "probe/generic.h"
#include "tools/auto_discover.h"
#include "tools/bandwidth.h"

namespace varnokt {
namespace {

// One picture of the window: set_up runs before the scene's first frame, each_frame before every
// later frame, and the image is read after the last frame.
struct Scene {
  std::string name;
  std::function<void(AppState&)> set_up;
  std::function<void()> each_frame = {};  // before each frame of the scene but its first
  int frames = 0;                         // drawn before the picture; 0: kFramesPerScene
};

// Opens a Compare picker as a click would: its list is a popup under the
// combo's id in the tab region.
void open_compare_picker(const char* combo) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    const std::string_view name = w->Name;
    // rfind gives npos when the name has no '/', and npos + 1 wraps to 0, so the whole name is
    // then tested.
    if (name.substr(name.rfind('/') + 1).starts_with("##tab_region_")) {
      // The popup id is built the way the combo builds it: "##ComboPopup" hashed with a seed made
      // by hashing the combo's label under the tab region window's id.
      const ImGuiID popup = ImHashStr("##ComboPopup", 0, ImHashStr(combo, 0, w->ID));
      // Opening only when closed keeps repeated calls, one per frame, from opening it again.
      if (!ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None)) ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
    }
  }
}

std::size_t index_of(const AppState& app, std::uint16_t vid, std::uint16_t pid) {
  for (std::size_t i = 0; i < app.devices.size(); ++i)
    if (app.devices[i].vid == vid && app.devices[i].pid == pid) return i;
  // An absent pair gives 0, so the first device in the list is chosen.
  return 0;
}

std::string tab_file_name(Tab tab) {
  std::string label(tab_label(tab));
  // Keeps the text after the label's last space. A label without a space is kept whole, since npos
  // + 1 is 0.
  return label.substr(label.rfind(' ') + 1);
}

// All scenes run in vector order on one AppState. Each set_up must therefore reset what earlier
// scenes left behind, as the busy, filter and log resets do.
std::vector<Scene> scenes() {
  std::vector<Scene> s;
  s.push_back({"start", [](AppState&) {}});
  s.push_back({"selected", [](AppState& app) { app.selected_device = index_of(app, 0x0483, 0xDF11); }});
  s.push_back({"filtered", [](AppState& app) {
                 app.selected_device.reset();
                 app.filter = "hid";
               }});
  s.push_back({"busy", [](AppState& app) {
                 app.filter.clear();
                 app.selected_device = index_of(app, 0x046D, 0xC077);
                 app.current_tab = Tab::Probe;
                 set_busy(*app.busy, true);
                 push_log_line(*app.log, "=== Device Descriptor ===");
                 push_log_line(*app.log, "  idVendor: 0x046D");
               }});
  s.push_back({"log", [](AppState& app) {
                 set_busy(*app.busy, false);
                 clear_log(*app.log);
                 app.selected_device = index_of(app, 0x03F0, 0x2B17);
                 app.current_tab = Tab::Probe;
                 for (const char* line :
                      {"=== Device Descriptor ===", "  idVendor           0x03F0", "  bcdUSB             0x0200",
                       "--- Interface 0 ---", "  bInterfaceClass    0x07", "  EP 0x81 IN  BULK  64 bytes",
                       "[HIT] GET_DEVICE_ID returned 84 bytes", "  MFG:Hewlett-Packard;MDL:HP LaserJet 1020;",
                       "Error: ReadPipe EP 0x81 failed: WIN32_ERROR(121)", "Cannot open: access denied",
                       "GET_PORT_STATUS not supported", "Probe complete", "  plain detail line"})
                   push_log_line(*app.log, line);
               }});
  s.push_back({"hotplug_counts", [](AppState& app) {
                 app.selected_device.reset();
                 clear_log(*app.log);
                 append_events(*app.hotplug_events, {{0x1234, 0x0001, HotplugKind::Connected},
                                                     {0x1234, 0x0002, HotplugKind::Connected},
                                                     {0x0781, 0x5567, HotplugKind::Disconnected}});
               }});
  s.push_back({"hotplug_events", [](AppState& app) {
                 app.selected_device = index_of(app, 0x046D, 0xC077);
                 app.current_tab = Tab::Hotplug;
               }});
  // One image per tab for a device with much to show.
  for (Tab tab : ALL_TABS) {
    // {:02} pads the tab index to two digits, so the files sort in tab order.
    const std::string name = fmt::format("tab_{:02}_{}", tab_index(tab), tab_file_name(tab));
    s.push_back({name, [tab](AppState& app) {
                   app.selected_device = index_of(app, 0x0483, 0xDF11);
                   app.current_tab = tab;
                   clear_log(*app.log);
                   app.compare_a = index_of(app, 0x046D, 0xC077);
                   app.compare_b = index_of(app, 0x046D, 0xC31C);
                   // Power and Zadig draw from query results held in the state, so those are
                   // filled in before the frame.
                   if (tab == Tab::Power) app.power_state = query_power_state(0x0483, 0xDF11).result;
                   if (tab == Tab::Zadig)
                     app.driver_query = DriverQueryResult{"WinUSB", "10.0.22621.1", "oem42.inf", std::nullopt, false, false};
                   if (tab == Tab::Probe) {
                     push_log_line(*app.log, "=== Device Descriptor ===");
                     push_log_line(*app.log, "  bcdUSB             0x0210");
                   }
                 }});
  }
  // The Port, Power and Zadig tabs after their tools ran; the workers run
  // here on the UI thread so the log is whole when the image is taken.
  s.push_back({"tool_port", [](AppState& app) {
                 app.selected_device = index_of(app, 0x046D, 0xC31C);
                 app.current_tab = Tab::Port;
                 clear_log(*app.log);
                 run_port_query(log_sink(app.log), 0x046D, 0xC31C);
               }});
  s.push_back({"tool_power", [](AppState& app) {
                 app.selected_device = index_of(app, 0x0D8C, 0x0014);
                 app.current_tab = Tab::Power;
                 clear_log(*app.log);
                 app.power_state = query_power_state(0x0D8C, 0x0014).result;
                 set_selective_suspend(log_sink(app.log), 0x0D8C, 0x0014, true);
                 power_cycle(log_sink(app.log), 0x0D8C, 0x0014);
               }});
  s.push_back({"tool_zadig", [](AppState& app) {
                 app.selected_device = index_of(app, 0x03F0, 0x2B17);
                 app.current_tab = Tab::Zadig;
                 clear_log(*app.log);
                 app.driver_query = run_driver_query(0x03F0, 0x2B17).result;
                 reset_driver(log_sink(app.log), 0x03F0, 0x2B17);
               }});
  // The transfer console after a few commands, their captures, and a
  // session saved and loaded again.
  const auto console_device = [](AppState& app) {
    // Scenes built on this share the selected device and an empty log.
    app.selected_device = index_of(app, 0x1209, 0xC0DE);
    clear_log(*app.log);
  };
  s.push_back({"puppet_console", [console_device](AppState& app) {
                 console_device(app);
                 app.current_tab = Tab::Puppet;
                 for (const char* command : {"ctrl C0 01 0 0", "ctrl 40 01 1 0 4", "bulk-in 81 64", "bulk-in 81 64",
                                             "bulk-in 81 100", "bulk-out 02 a1b2c3d4", "bulk-in 83 8", "CTRL C0 01 0 0"}) {
                   app.console_input = command;
                   submit_console_command(app.console_input, app.console_history, *app.captures, 0x1209, 0xC0DE);
                 }
                 app.console_input = "bulk-in 81 12";
               }});
  s.push_back({"capture_rows", [console_device](AppState& app) {
                 console_device(app);
                 app.current_tab = Tab::Capture;
                 push_log_line(*app.log, "Exported 8 transfers to 'captures.json'");
               }});
  s.push_back({"session_saved_loaded", [console_device](AppState& app) {
                 console_device(app);
                 app.current_tab = Tab::Session;
                 app.session_path = (platform::temp_dir() / "screenshot-session.json").string();
                 for (const char* line : {"=== Device Descriptor ===", "  idVendor           0x1209",
                                          "  idProduct          0xC0DE", "[HIT] vendor request 0x01 returned 8 bytes"})
                   push_log_line(*app.log, line);
                 save_session(make_session(log_snapshot(*app.log), captures_snapshot(*app.captures),
                                           app.devices[*app.selected_device], platform::wall_now()),
                              app.session_path, *app.log);
                 load_session(app.session_path, *app.log, app.loaded_session);
               }});
  // Fifteen console commands, the history past its greatest height: the
  // last one comes a frame later, while the history is already scrolled.
  {
    static constexpr const char* kCommands[] = {"ctrl C0 01 0 0", "bulk-in 81 64", "bulk-out 02 a1b2c3d4",
                                                "bulk-in 81 100", "ctrl 40 01 1 0 4"};
    const auto send = [](AppState& app, int n) {
      app.console_input = kCommands[n % 5];
      submit_console_command(app.console_input, app.console_history, *app.captures, 0x1209, 0xC0DE);
    };
    // shown passes the AppState from set_up to each_frame, which takes no arguments. It is cleared
    // after one use, so the fifteenth command is sent before the second frame only.
    const auto shown = std::make_shared<AppState*>(nullptr);
    s.push_back({"puppet_console_15",
                 [console_device, send, shown](AppState& app) {
                   console_device(app);
                   app.current_tab = Tab::Puppet;
                   app.console_history = {};
                   for (int n = 0; n < 14; ++n) send(app, n);
                   *shown = &app;
                 },
                 [send, shown] {
                   if (*shown != nullptr) send(**shown, 14);
                   *shown = nullptr;
                 }});
  }
  // A Load of a 1,000,000-line session, then, once its lines are measured,
  // the Load again, replacing them: the view ends at the last line.
  struct LongSession {
    AppState* app = nullptr;
    int frame = 0;
  };
  // The scene runs for twice this count, so the second Load has as many frames again to settle
  // before the picture.
  constexpr int kReloadFrame = 150;  // the first Load settled by then
  const auto long_session = std::make_shared<LongSession>();
  s.push_back({"session_replaced_long",
               [console_device, long_session](AppState& app) {
                 console_device(app);
                 app.current_tab = Tab::Session;
                 app.session_path = (platform::temp_dir() / "screenshot-long-session.json").string();
                 std::vector<std::string> lines;
                 constexpr std::size_t kLines = 1000000;
                 // i % 4 rotates four line shapes, giving lines of differing kind and width.
                 for (std::size_t i = 1; i <= kLines; ++i)
                   lines.push_back(i % 4 == 0   ? fmt::format("  idVendor 0x{:04X}  (line {})", i % 65536, i)
                                   : i % 4 == 1 ? fmt::format("=== Vendor request {} ===", i)
                                   : i % 4 == 2 ? fmt::format("  [HIT] line {} returned 8 bytes", i)
                                                : fmt::format("  detail line {} of {}", i, kLines));
                 save_session(make_session(std::move(lines), {}, app.devices[*app.selected_device], platform::wall_now()),
                              app.session_path, *app.log);
                 load_session(app.session_path, *app.log, app.loaded_session);
                 *long_session = {&app, 0};
               },
               [long_session] {
                 AppState& app = *long_session->app;
                 // frame counts each_frame calls. On the 150th call the session is loaded a second
                 // time and its file is then removed.
                 if (++long_session->frame != kReloadFrame) return;
                 load_session(app.session_path, *app.log, app.loaded_session);
                 std::remove(app.session_path.c_str());
               },
               2 * kReloadFrame});
  // After a run of a tab's job on a bench device (its work called here).
  const struct JobScene {
    const char* name;
    Tab tab;
    std::uint16_t vid, pid;
    // A plain function pointer, so every entry's lambda captures nothing and receives the device
    // pair as arguments.
    void (*run)(AppState&, std::uint16_t, std::uint16_t);
  } job_scenes[] = {
      {"probe_hid_keyboard", Tab::Probe, 0x046D, 0xC31C,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { run_deep_probe(app.log, v, p); }},
      {"probe_vendor_sweep", Tab::Probe, 0x1234, 0x5678,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { run_deep_probe(app.log, v, p); }},
      {"puppet_auto_discover", Tab::Puppet, 0x1234, 0x5678,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { auto_discover(v, p, log_sink(app.log)); }},
      {"bandwidth_unknown_speed", Tab::Bandwidth, 0x0403, 0x6001,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { calculate_bandwidth(v, p, log_sink(app.log)); }},
      {"bandwidth_camera", Tab::Bandwidth, 0x04A9, 0x3218,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { calculate_bandwidth(v, p, log_sink(app.log)); }},
      {"probe_camera", Tab::Probe, 0x04A9, 0x3218,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { run_deep_probe(app.log, v, p); }},
      {"probe_reader", Tab::Probe, 0x072F, 0x90CC,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { run_deep_probe(app.log, v, p); }},
      {"probe_printer_fallback", Tab::Probe, 0x03F0, 0x2B17,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { run_deep_probe(app.log, v, p); }},
      {"probe_label_printer", Tab::Probe, 0x0A5F, 0x0080,
       [](AppState& app, std::uint16_t v, std::uint16_t p) { run_deep_probe(app.log, v, p); }},
      {"firmware_dfu", Tab::Firmware, 0x0483, 0xDF11,
       [](AppState& app, std::uint16_t v, std::uint16_t p) {
         // The dump goes to a file in the simulated machine's temporary folder.
         app.firmware_path = (sim::current()->temp_folder() / "firmware.bin").string();
         read_firmware(v, p, app.firmware_path, log_sink(app.log));
       }},
  };
  for (const JobScene& j : job_scenes)
    s.push_back({j.name, [j](AppState& app) {
                   app.selected_device = index_of(app, j.vid, j.pid);
                   app.current_tab = j.tab;
                   clear_log(*app.log);
                   j.run(app, j.vid, j.pid);
                 }});
  // The Tree tab of devices of several kinds, each chosen after another.
  for (const auto& [vid, pid, name] : {std::tuple{0x046D, 0xC077, "mouse"}, {0x0D8C, 0x0014, "headset"},
                                       {0x072F, 0x90CC, "smart_card"}, {0x05E3, 0x0610, "hub"},
                                       {0x0781, 0x5567, "stick"}})
    s.push_back({fmt::format("tree_{}", name), [vid, pid](AppState& app) {
                   // The tuple holds ints, so both ids are narrowed back to 16 bits for index_of.
                   app.selected_device = index_of(app, static_cast<std::uint16_t>(vid), static_cast<std::uint16_t>(pid));
                   app.current_tab = Tab::Tree;
                 }});
  // Compare with a product holding "##", then its picker open.
  const auto compare = [](AppState& app) {
    app.selected_device = index_of(app, 0x0483, 0xDF11);
    app.current_tab = Tab::Compare;
    app.compare_a = index_of(app, 0x046D, 0xC077);
    app.compare_b = index_of(app, 0x046D, 0xC31C);
    // The product name holds ImGui's ## id separator.
    app.devices[*app.compare_b].product = "Widget##Pro";
  };
  s.push_back({"compare_hash_product", compare});
  // Same set-up as the previous scene, with the b picker opened before each later frame.
  s.push_back({"compare_picker_open", compare, [] { open_compare_picker("##compare_b"); }});
  return s;
}

class ScreenshotApp final : public App {
 public:
  // after_render calls capture once a frame is rendered, so glReadPixels reads the frame that
  // update just built.
  ScreenshotApp(GuiContext& gui, std::string out_dir) : out_dir_(std::move(out_dir)), scenes_(scenes()) {
    apply_dark_style(ImGui::GetStyle());
    refresh_devices(state_);
    gui.after_render = [this](int w, int h) { capture(w, h); };
    close_ = gui.close_window;
  }

  void update(GuiContext& gui) override {
    // Both hooks run before update_frame, so the frame they precede draws the changed state.
    if (frame_in_scene_ == 0 && scene_ < scenes_.size()) scenes_[scene_].set_up(state_);
    if (frame_in_scene_ > 0 && scene_ < scenes_.size() && scenes_[scene_].each_frame) scenes_[scene_].each_frame();
    update_frame(state_, gui);
    // Asking for another repaint on each frame keeps frames coming without input until the last
    // scene is captured and the window closes.
    request_repaint(*gui.repaint);
  }

 private:
  static constexpr int kFramesPerScene = 4;  // layout settles over a frame or two

  void capture(int w, int h) {
    if (scene_ >= scenes_.size()) return;
    const int frames = scenes_[scene_].frames > 0 ? scenes_[scene_].frames : kFramesPerScene;
    // With 4 frames, set_up runs before the first render, and the fourth render's return here
    // reaches 4 and takes the picture.
    if (++frame_in_scene_ < frames) return;
    // Four bytes per RGBA pixel; width and height are widened to size_t before multiplying.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // OpenGL returns rows from the bottom up, so the PNG is written flipped to come out upright.
    stbi_flip_vertically_on_write(1);
    const std::string path = out_dir_ + "/" + scenes_[scene_].name + ".png";
    // A failed write is reported on stderr, and the run goes on to the next scene.
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    frame_in_scene_ = 0;
    // After the last scene the window is told to close, which ends run_app.
    if (++scene_ == scenes_.size()) close_();
  }

  std::string out_dir_;
  std::vector<Scene> scenes_;
  std::size_t scene_ = 0;
  int frame_in_scene_ = 0;
  AppState state_;
  std::function<void()> close_;
};

}  // namespace
}  // namespace varnokt

int main(int argc, char** argv) {
  // The window's inner size, the start size unless given (e.g. 900x600).
  int width = 1280, height = 800;
  // sscanf must fill both numbers, so input such as "900" without a height is refused with exit
  // code 2.
  if ((argc != 2 && argc != 3) || (argc == 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2)) {
    std::fprintf(stderr, "usage: varnokt_screenshots <out-dir> [WIDTHxHEIGHT]\n");
    return 2;
  }
  const std::string out = argv[1];
  varnokt::WindowOptions options;
  options.inner_width = width;
  options.inner_height = height;
  auto run = varnokt::run_app("Varnokt", options, [&](varnokt::GuiContext& gui) -> std::unique_ptr<varnokt::App> {
    return std::make_unique<varnokt::ScreenshotApp>(gui, out);
  });
  // Exit code 1 when the window cannot run, 0 after every scene is written.
  if (!run) {
    std::fprintf(stderr, "Error: %s\n", run.error().message.c_str());
    return 1;
  }
  return 0;
}

#endif  // VARNOKT_SCREENSHOTS
