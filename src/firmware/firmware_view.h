#pragma once
// The Firmware tab's two rows: the "Save to:" field over the dump's path,
// and "▶  Read Firmware" with the spinner.

#include <cstdint>
#include <string>

#include "ui/job_button.h"

namespace varnokt {

void draw_firmware_path(std::string& path);

// A click empties the log and starts read_firmware with a copy of the path.
void draw_firmware_tool(const JobContext& job, std::uint16_t vid, std::uint16_t pid, const std::string& path,
                        const ThreadStarter& start = start_detached_thread);

}  // namespace varnokt
