/*
 * Runs one pass of either runner's loop, and sets up, draws and tears down the ImGui side of an
 * application. A pass takes both frame requests, asks the pacer how to wait, and lets the window
 * system take events. It then hands the queued input to ImGui over what the backends read, draws,
 * and tells the pacer what happened. finish_app saves and exits the app before disarming the
 * repaint signal and dropping it.
 */
#include "window/app_runner.h"

#include <imgui.h>

#include "ui/fonts.h"
#include "ui/next_frame.h"
#include "window/runner_frame.h"

namespace varnokt {

bool runner_loop_pass(RunnerLoop& loop, RepaintSignal& repaint, const PassSteps& steps) {
  const bool repaint_requested = take_repaint_request(repaint);
  const bool frame_wanted = take_next_frame_wanted();
  // Input still queued has not been seen yet.
  const bool frame_owed = repaint_requested || frame_wanted || input_queued(loop.input);
  const WaitMode how = next_wait(loop.pacer, frame_owed, ImGui::GetIO().WantTextInput);
  const EventsTaken events = steps.take_events(how);
  if (events.closing) return false;
  if (steps.key_held) release_modifiers_reported_up(loop.input, steps.key_held);
  if (steps.begin_frame) steps.begin_frame();
  const bool input = apply_queued_input(loop.input, ImGui::GetIO()) > 0;
  // An event counts when the window system handled one or the queue handed ImGui any input; a poll
  // with neither owes no new frames.
  events_taken(loop.pacer, how, events.handled || input);
  frame_drawn(loop.pacer, steps.draw());
  return true;
}

void configure_imgui_io(ImGuiIO& io) {
  // Null names mean ImGui writes no settings or log file.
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

std::uint64_t draw_app_frame(App& app, GuiContext& gui) {
  app.input_hook(ImGui::GetIO());
  ImGui::NewFrame();
  app.update(gui);
  ImGui::Render();
  return draw_data_digest(*ImGui::GetDrawData());
}

void finish_app(std::unique_ptr<App>& app, RepaintSignal& repaint) {
  app->save();
  app->on_exit();
  // Disarming comes before the reset, so a job's late repaint request cannot reach a destroyed
  // app.
  disarm_repaint(repaint);
  app.reset();
}

}  // namespace varnokt
