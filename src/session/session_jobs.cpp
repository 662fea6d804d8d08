#include "session/session_jobs.h"

#include <exception>
#include <new>
#include <utility>

#include <fmt/format.h>

#include "platform/platform.h"
#include "session/session_json.h"
#include "system/command_line.h"
#include "system/files.h"

namespace varnokt {
namespace {

// The text of a file, made within the job: a failure to make it (memory)
// is the job's own error line.
template <class Make>
Result<std::string> make_text(Make make) {
  try {
    return make();
  } catch (const std::exception& e) {
    return fail("{}", e.what());
  }
}

Result<void> write_text(const std::string& path, const Result<std::string>& text) {
  if (!text) return std::unexpected(text.error());
  return write_file_safely(path, text_bytes(*text));
}

}  // namespace

void save_session(const Session& session, const std::string& path, SharedLog& log) {
  const auto written = write_text(path, make_text([&] { return session_to_json(session); }));
  push_log_line(log, written ? fmt::format("Session saved to '{}'", path)
                             : fmt::format("Save error: {}", written.error().message));
}

void export_captures(const std::vector<CapturedTransfer>& records, const std::string& path, SharedLog& log) {
  const auto written = write_text(path, make_text([&] { return captures_to_json(records); }));
  push_log_line(log, written ? fmt::format("Exported {} transfers to '{}'", records.size(), path)
                             : fmt::format("Export error: {}", written.error().message));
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

void start_export_captures(const LogHandle& log, const BusyHandle& busy, const RepaintHandle& repaint,
                           const CaptureList& captures, const std::string& path, const ThreadStarter& start) {
  spawn_job_with(start, log, busy, repaint, [records = captures_snapshot(captures), path](const LogHandle& job_log) {
    export_captures(records, path, *job_log);
  });
}

void load_session(const std::string& path, SharedLog& log, std::optional<Session>& loaded) {
  try {
    const auto bytes = read_whole_file(path);
    if (!bytes) return push_log_line(log, fmt::format("Load error: {}", bytes.error().message));
    auto session = session_from_json({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    if (!session) return push_log_line(log, fmt::format("Load error: {}", session.error().message));
    replace_log(log, session->log_lines);
    loaded = std::move(*session);
  } catch (const std::bad_alloc&) {
    // A file too large to hold in memory as a session.
    push_log_line(log, fmt::format("Load error: {}", os_error_text(platform::kErrorNotEnoughMemory)));
  }
}

}  // namespace varnokt
