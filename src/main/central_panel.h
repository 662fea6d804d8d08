#pragma once
// The current tab's content, laid out from the pieces each tool draws.

#include <cstdint>

#include "main/app_runner.h"
#include "main/app_state.h"

namespace varnokt {

void draw_central_panel(AppState& app, std::uint16_t vid, std::uint16_t pid, GuiContext& gui);

}  // namespace varnokt
