#include "session/session_jobs.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/platform.h"
#include "session/session_json.h"
#include "system/command_line.h"
#include "system/files.h"

namespace varnokt {

void save_session(const Session& session, const std::string& path, SharedLog& log) {
  const auto written = write_text_safely(path, [&] { return session_to_json(session); });
  push_log_line(log, written ? fmt::format("Session saved to '{}'", path)
                             : fmt::format("Save error: {}", written.error().message));
}

void start_save_session(const LogHandle& log, const BusyHandle& busy, const RepaintHandle& repaint,
                        const CaptureList& captures, const DeviceInfo& device, const std::string& path,
                        const ThreadStarter& start) {
  std::vector<std::string> lines = log_snapshot(*log);
  std::vector<CapturedTransfer> records = captures_snapshot(captures);
  Session session = make_session(std::move(lines), std::move(records), device, platform::wall_now());
  spawn_job_with(start, log, busy, repaint, [session = std::move(session), path](const LogHandle& job_log) {
    save_session(session, path, *job_log);
  });
}

void load_session(const std::string& path, SharedLog& log, std::optional<LoadedSession>& loaded) {
  try {
    {
      const auto bytes = read_whole_file(path);
      if (!bytes) return push_log_line(log, fmt::format("Load error: {}", bytes.error().message));
      auto session = session_from_json({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
      if (!session) return push_log_line(log, fmt::format("Load error: {}", session.error().message));
      // Moved, not copied: a long log would be held twice, and copying it
      // would cost the Load's frame as much again.
      std::vector<std::string> lines;
      LoadedSession kept = take_log_lines(std::move(*session), lines);
      replace_log(log, std::move(lines));
      loaded = std::move(kept);
    }
    // The log lines and the session they replaced are freed by now: their
    // cost is the Load's, not the next frame's.
    platform::settle_freed_memory();
  } catch (const std::bad_alloc&) {
    // A file too large to hold in memory as a session.
    push_log_line(log, fmt::format("Load error: {}", os_error_text(platform::kErrorNotEnoughMemory)));
  }
}

}  // namespace varnokt
