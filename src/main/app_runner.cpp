#include "main/app_runner.h"

#include <imgui.h>

#include "ui/fonts.h"
#include "main/runner_frame.h"

namespace varnokt {

WaitMode next_wait(FramePacer& pacer, bool repaint_requested, bool editing_text) {
  if (pacer.frames_left > 0) {
    --pacer.frames_left;
    return WaitMode::Poll;
  }
  if (repaint_requested) return WaitMode::Poll;
  return editing_text ? WaitMode::WaitWithTimeout : WaitMode::Wait;
}

void events_taken(FramePacer& pacer, WaitMode how, bool event_handled) {
  if (how != WaitMode::Poll || event_handled) pacer.frames_left = kFramesAfterWake - 1;
}

void configure_imgui_io(ImGuiIO& io) {
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Arrow keys move the focus between widgets, Space activates the focused
  // one (a device row as a click would).
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
}

void create_imgui_context() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  configure_imgui_io(io);
  load_fonts(*io.Fonts);
}

void draw_app_frame(App& app, GuiContext& gui) {
  app.input_hook(ImGui::GetIO());
  ImGui::NewFrame();
  app.update(gui);
  ImGui::Render();
}

}  // namespace varnokt
