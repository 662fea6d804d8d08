#pragma once
// The Session tab's two rows: the file's path, and Save / Load.

#include <optional>
#include <string>

#include "capture/capture_list.h"
#include "jobs/jobs.h"
#include "session/session.h"

namespace varnokt {

// "Path:" and the path field.
void draw_session_path(std::string& session_path);

// What the button row reads and changes.
struct SessionTools {
  const std::string& session_path;
  std::optional<LoadedSession>& loaded_session;
  const LogHandle& log;
  const BusyHandle& busy;
  const RepaintHandle& repaint;
  const CaptureList& captures;
};

// "Save Session" (a job: disabled while any job runs), "Load Session"
// (always enabled; runs within the frame), and the spinner while a job runs.
void draw_session_tools(const SessionTools& tools, const DeviceInfo& device);

}  // namespace varnokt
