#pragma once
// The left device list: the filter field and one row per device that
// passes the filter.

#include <cstddef>
#include <vector>

#include "main/app_state.h"

namespace varnokt {

inline constexpr float kSidePanelWidth = 260.0f;
inline constexpr float kDeviceRowWidth = 244.0f;
inline constexpr float kDeviceRowHeight = 52.0f;
// The list's scroll bar, right of the rows: wide enough to grab.
inline constexpr float kDeviceListScrollbarWidth = 12.0f;

// The detail line under a device's name: "{:04X}:{:04X}  {}" with the class name.
std::string device_detail_line(const DeviceInfo& d);

void draw_side_panel(AppState& app, const std::vector<std::size_t>& filtered);

}  // namespace varnokt
