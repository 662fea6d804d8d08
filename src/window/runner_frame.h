#pragma once
// The parts of a frame that both runners share.

#include <cstdint>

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

}  // namespace varnokt
