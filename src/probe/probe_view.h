#pragma once
// The Probe tab's job row: "▶  Run Deep Probe" and the spinner.

#include <cstdint>

#include "ui/job_button.h"

namespace varnokt {

void draw_deep_probe(const JobContext& job, std::uint16_t vid, std::uint16_t pid,
                     const ThreadStarter& start = start_detached_thread);

}  // namespace varnokt
