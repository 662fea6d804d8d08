#pragma once
// The parts of a frame that both runners share.

#include <cstdint>
#include <memory>

#include "window/app_runner.h"

namespace varnokt {

// The ImGui context of the window: configure_imgui_io's settings, our fonts
// in the atlas.
void create_imgui_context();

// Nothing saved between runs (no .ini, no log file); keyboard navigation on.
void configure_imgui_io(ImGuiIO& io);

// One frame of the application, after the backends' NewFrame: input hook,
// NewFrame, update, Render. Returns the frame's draw_data_digest.
std::uint64_t draw_app_frame(App& app, GuiContext& gui);

// Renders the frame drawn into the window's framebuffer of that size, over
// the app's clear colour, and hands it to `after_render`; the runner then
// shows it.
void render_app_frame(const App& app, const GuiContext& gui, int width, int height);

// After the loop: the app saves and ends, the repaint signal stops, so that
// no job reaches a window that is going, and the app is dropped.
void finish_app(std::unique_ptr<App>& app, RepaintSignal& repaint);

}  // namespace varnokt
