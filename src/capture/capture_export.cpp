/*
 * Exports a JSON copy of the capture list to a file as a background job, and logs one result line.
 * start_export_captures copies the list on the calling thread and passes the copy and the path to
 * spawn_job_with. The job body, export_captures, writes the text and pushes its own success or
 * error line.
 */
#include "capture/capture_export.h"

#include <fmt/format.h>

#include "capture/capture_json.h"
#include "system/files.h"

namespace varnokt {

void export_captures(const std::vector<CapturedTransfer>& records, const std::string& path, SharedLog& log) {
  // write_text_safely gets the JSON text from the callback; on failure, its error's message
  // becomes the log line.
  const auto written = write_text_safely(path, [&] { return captures_to_json(records); });
  push_log_line(log, written ? fmt::format("Exported {} transfers to '{}'", records.size(), path)
                             : fmt::format("Export error: {}", written.error().message));
}

void start_export_captures(const LogHandle& log, const BusyHandle& busy, const RepaintHandle& repaint,
                           const CaptureList& captures, const std::string& path, const ThreadStarter& start) {
  // The snapshot is taken here, before the job starts, so the job never reads the shared list, and
  // later appends or a Clear do not change what it writes.
  spawn_job_with(start, log, busy, repaint, [records = captures_snapshot(captures), path](const LogHandle& job_log) {
    export_captures(records, path, *job_log);
  });
}

}  // namespace varnokt
