#pragma once
// The Port tab's tool: "▶  Create / Query Port" and its spinner.

#include <cstdint>

#include "tools/tool_job.h"

namespace varnokt {

// Enabled while no job runs; a click clears the log and starts the query.
void draw_port_tool(const JobContext& h, std::uint16_t vid, std::uint16_t pid);

}  // namespace varnokt
