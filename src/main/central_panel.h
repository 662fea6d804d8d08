#pragma once
// The current tab's content, laid out from the pieces each tool draws.

#include <cstdint>
#include <string>
#include <string_view>

#include "window/app_runner.h"
#include "main/app_state.h"

namespace varnokt {

// The Session tab's line about a loaded session:
// "Loaded: {}  |  {}  |  {} log lines  {} captures".
std::string loaded_session_text(const DeviceInfo& device, std::string_view saved_at, std::size_t log_lines,
                                std::size_t captures);

void draw_central_panel(AppState& app, std::uint16_t vid, std::uint16_t pid, GuiContext& gui);

}  // namespace varnokt
