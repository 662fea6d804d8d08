#pragma once
// The Zadig tab's buttons: "Query Driver" before the driver block, and
// Launch or Download Zadig with "Reset Driver" after it.

#include <cstdint>
#include <optional>

#include "tools/driver_query.h"
#include "tools/tool_job.h"

namespace varnokt {

// Always enabled. A click runs the query in this frame and replaces
// `result`; a PowerShell that cannot start also says why in the log.
void query_driver(std::optional<DriverQueryResult>& result, const LogHandle& log, std::uint16_t vid,
                  std::uint16_t pid);

// "Launch Zadig" when it was found, else "Download Zadig" (both always
// enabled), a separator, and "Reset Driver" (while no job runs; the log is
// kept and no spinner drawn).
void draw_zadig_tools(const DriverQueryResult& r, const JobContext& h, std::uint16_t vid, std::uint16_t pid);

}  // namespace varnokt
