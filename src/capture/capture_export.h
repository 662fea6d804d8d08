#pragma once
// Export JSON, the Capture tab's job: it writes a copy of the capture list
// and reports one result line to the log, its own ("Export error: {}",
// never the job guard's "Error: {}").

#include <string>
#include <vector>

#include "capture/capture_list.h"
#include "jobs/jobs.h"

namespace varnokt {

// The job body, on its own thread, over its private copy.
void export_captures(const std::vector<CapturedTransfer>& records, const std::string& path, SharedLog& log);

// At the click, on the UI thread: the capture list is copied and the job is
// started (`start` starts its thread; tests run it in place).
void start_export_captures(const LogHandle& log, const BusyHandle& busy, const RepaintHandle& repaint,
                           const CaptureList& captures, const std::string& path,
                           const ThreadStarter& start = start_detached_thread);

}  // namespace varnokt
