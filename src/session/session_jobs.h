#pragma once
// Save Session and Export JSON, the two jobs that write files, and Load
// Session, which reads one on the UI thread. Each reports one result line
// to the log, its own ("Save error: {}", never the job guard's "Error: {}").

#include <optional>
#include <string>
#include <vector>

#include "capture/capture_list.h"
#include "jobs/jobs.h"
#include "session/session.h"

namespace varnokt {

// The job bodies, on their own thread, over their private copies.
void save_session(const Session& session, const std::string& path, SharedLog& log);
void export_captures(const std::vector<CapturedTransfer>& records, const std::string& path, SharedLog& log);

// At the click, on the UI thread: the log's lines, then the capture list,
// are copied (the log is not cleared) and the job is started (`start`
// starts its thread; tests run it in place).
void start_save_session(const LogHandle& log, const BusyHandle& busy, const RepaintHandle& repaint,
                        const CaptureList& captures, const DeviceInfo& device, const std::string& path,
                        const ThreadStarter& start = start_detached_thread);
void start_export_captures(const LogHandle& log, const BusyHandle& busy, const RepaintHandle& repaint,
                           const CaptureList& captures, const std::string& path,
                           const ThreadStarter& start = start_detached_thread);

// Reads the session file and, when it holds a session, replaces the log's
// lines with its lines and keeps it in `loaded`. A failure only appends
// "Load error: {}" to the log.
void load_session(const std::string& path, SharedLog& log, std::optional<Session>& loaded);

}  // namespace varnokt
