#pragma once
// The central area: the selected device's header card, the tab bar with its
// Clear button, the help region and the current tab; or the prompt to select
// a device.

#include <string>
#include <vector>

#include "window/app_runner.h"
#include "main/app_state.h"

namespace varnokt {

struct Badge {
  std::string text;
  Rgb color;
};

// The header's badges, left to right: VID:PID, class, speed, bus/address and,
// when the device has a serial (even an empty one), "S/N {}".
std::vector<Badge> header_badges(const DeviceInfo& d);

inline constexpr float kHelpDefaultWidth = 300.0f;
inline constexpr float kHelpMinWidth = 200.0f;
inline constexpr float kHelpMaxWidth = 420.0f;

void draw_device_details(AppState& app, GuiContext& gui);

}  // namespace varnokt
