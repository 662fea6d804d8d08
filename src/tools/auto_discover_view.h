#pragma once
// The Puppet tab's first row: "⚡ Auto-Discover" and the spinner.

#include <cstdint>

#include "ui/job_button.h"

namespace varnokt {

void start_auto_discover(const JobContext& job, std::uint16_t vid, std::uint16_t pid,
                         const ThreadStarter& start = start_detached_thread);

}  // namespace varnokt
