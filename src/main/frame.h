#pragma once
// One frame of the window: top bar, status bar, device list and the central
// area, drawn from the application state.

#include "window/app_runner.h"
#include "main/app_state.h"

namespace varnokt {

void update_frame(AppState& app, GuiContext& gui);

}  // namespace varnokt
