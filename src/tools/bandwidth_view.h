#pragma once
// The Bandwidth tab's job row: "▶  Calculate" and the spinner.

#include <cstdint>

#include "ui/job_button.h"

namespace varnokt {

void draw_bandwidth_tool(const JobContext& job, std::uint16_t vid, std::uint16_t pid,
                         const ThreadStarter& start = start_detached_thread);

}  // namespace varnokt
