#pragma once
// The Power tab's status rows and its three action buttons.

#include <cstdint>

#include "tools/power_status.h"
#include "tools/tool_job.h"

namespace varnokt {

// A two-column grid: "Device Status" and "Selective Suspend".
void draw_power_status_grid(const PowerStateResult& r);

// "Enable Selective Suspend", "Disable Selective Suspend", "Power Cycle" and
// one spinner after them. The jobs append to the log; none clears it.
void draw_power_tools(const JobContext& h, std::uint16_t vid, std::uint16_t pid);

}  // namespace varnokt
