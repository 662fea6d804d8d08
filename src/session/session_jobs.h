#pragma once
// Save Session, the job that writes a session file, and Load Session, which
// reads one on the UI thread. Each reports one result line to the log, its
// own ("Save error: {}", never the job guard's "Error: {}").

#include <optional>
#include <string>

#include "capture/capture_list.h"
#include "jobs/jobs.h"
#include "session/session.h"

namespace varnokt {

// The job body, on its own thread, over its private copy.
void save_session(const Session& session, const std::string& path, SharedLog& log);

// At the click, on the UI thread: the log's lines, then the capture list,
// are copied (the log is not cleared) and the job is started (`start`
// starts its thread; tests run it in place).
void start_save_session(const LogHandle& log, const BusyHandle& busy, const RepaintHandle& repaint,
                        const CaptureList& captures, const DeviceInfo& device, const std::string& path,
                        const ThreadStarter& start = start_detached_thread);

// Reads the session file and, when it holds a session, moves its lines into
// the log in place of the log's lines and keeps the rest in `loaded`. A
// failure only appends "Load error: {}" to the log.
void load_session(const std::string& path, SharedLog& log, std::optional<LoadedSession>& loaded);

}  // namespace varnokt
