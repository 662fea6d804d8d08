// Renders chosen states of the window on the built-in bench and writes one
// PNG per state, to look at and to check that nothing draws blank. Run under
// Xvfb by scripts/test:  varnokt_screenshots <out-dir> [<width>x<height>]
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

#include "main/app_runner.h"
#include "main/app_state.h"
#include "main/frame.h"
#include "tools/power_status.h"
#include "tools/driver_query.h"
#include "main/style.h"

namespace varnokt {
namespace {

struct Scene {
  std::string name;
  std::function<void(AppState&)> set_up;
  std::function<void()> each_frame = {};  // before each frame of the scene but its first
};

// Opens a Compare picker as a click would: its list is a popup under the
// combo's id in the tab region.
void open_compare_picker(const char* combo) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    const std::string_view name = w->Name;
    if (name.substr(name.rfind('/') + 1).starts_with("##tab_region_")) {
      const ImGuiID popup = ImHashStr("##ComboPopup", 0, ImHashStr(combo, 0, w->ID));
      if (!ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None)) ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
    }
  }
}

std::size_t index_of(const AppState& app, std::uint16_t vid, std::uint16_t pid) {
  for (std::size_t i = 0; i < app.devices.size(); ++i)
    if (app.devices[i].vid == vid && app.devices[i].pid == pid) return i;
  return 0;
}

std::string tab_file_name(Tab tab) {
  std::string label(tab_label(tab));
  return label.substr(label.rfind(' ') + 1);
}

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
  // One image per tab for a device with much to show.
  for (Tab tab : ALL_TABS) {
    const std::string name = fmt::format("tab_{:02}_{}", tab_index(tab), tab_file_name(tab));
    s.push_back({name, [tab](AppState& app) {
                   app.selected_device = index_of(app, 0x0483, 0xDF11);
                   app.current_tab = tab;
                   clear_log(*app.log);
                   app.compare_a = index_of(app, 0x046D, 0xC077);
                   app.compare_b = index_of(app, 0x046D, 0xC31C);
                   if (tab == Tab::Power) app.power_state = query_power_state(0x0483, 0xDF11).result;
                   if (tab == Tab::Zadig)
                     app.driver_query = DriverQueryResult{"WinUSB", "10.0.22621.1", "oem42.inf", std::nullopt, false, false};
                   if (tab == Tab::Probe) {
                     push_log_line(*app.log, "=== Device Descriptor ===");
                     push_log_line(*app.log, "  bcdUSB             0x0210");
                   }
                 }});
  }
  // The Tree tab of devices of several kinds, each chosen after another.
  for (const auto& [vid, pid, name] : {std::tuple{0x046D, 0xC077, "mouse"}, {0x0D8C, 0x0014, "headset"},
                                       {0x072F, 0x90CC, "smart_card"}, {0x05E3, 0x0610, "hub"},
                                       {0x0781, 0x5567, "stick"}})
    s.push_back({fmt::format("tree_{}", name), [vid, pid](AppState& app) {
                   app.selected_device = index_of(app, static_cast<std::uint16_t>(vid), static_cast<std::uint16_t>(pid));
                   app.current_tab = Tab::Tree;
                 }});
  // Compare with a product holding "##", then its picker open.
  const auto compare = [](AppState& app) {
    app.selected_device = index_of(app, 0x0483, 0xDF11);
    app.current_tab = Tab::Compare;
    app.compare_a = index_of(app, 0x046D, 0xC077);
    app.compare_b = index_of(app, 0x046D, 0xC31C);
    app.devices[*app.compare_b].product = "Widget##Pro";
  };
  s.push_back({"compare_hash_product", compare});
  s.push_back({"compare_picker_open", compare, [] { open_compare_picker("##compare_b"); }});
  return s;
}

class ScreenshotApp final : public App {
 public:
  ScreenshotApp(GuiContext& gui, std::string out_dir) : out_dir_(std::move(out_dir)), scenes_(scenes()) {
    apply_dark_style(ImGui::GetStyle());
    refresh_devices(state_);
    gui.after_render = [this](int w, int h) { capture(w, h); };
    close_ = gui.close_window;
  }

  void update(GuiContext& gui) override {
    if (frame_in_scene_ == 0 && scene_ < scenes_.size()) scenes_[scene_].set_up(state_);
    if (frame_in_scene_ > 0 && scene_ < scenes_.size() && scenes_[scene_].each_frame) scenes_[scene_].each_frame();
    update_frame(state_, gui);
    request_repaint(*gui.repaint);
  }

 private:
  static constexpr int kFramesPerScene = 4;  // layout settles over a frame or two

  void capture(int w, int h) {
    if (scene_ >= scenes_.size()) return;
    if (++frame_in_scene_ < kFramesPerScene) return;
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    stbi_flip_vertically_on_write(1);
    const std::string path = out_dir_ + "/" + scenes_[scene_].name + ".png";
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    frame_in_scene_ = 0;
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
  varnokt::WindowOptions options;
  if (argc == 3 && std::sscanf(argv[2], "%dx%d", &options.inner_width, &options.inner_height) != 2) argc = 0;
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: varnokt_screenshots <out-dir> [<width>x<height>]\n");
    return 2;
  }
  const std::string out = argv[1];
  auto run = varnokt::run_app("Varnokt", options, [&](varnokt::GuiContext& gui) -> std::unique_ptr<varnokt::App> {
    return std::make_unique<varnokt::ScreenshotApp>(gui, out);
  });
  if (!run) {
    std::fprintf(stderr, "Error: %s\n", run.error().message.c_str());
    return 1;
  }
  return 0;
}

#endif  // VARNOKT_SCREENSHOTS
