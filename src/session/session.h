#pragma once
// A saved analysis: the selected device, the log, bandwidth figures and the
// captured transfers, as a session file holds them.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "capture/captured_transfer.h"
#include "tools/endpoint_bandwidth.h"
#include "usb/classes/device_info.h"

namespace varnokt {

// Fields in the order the file writes them.
struct Session {
  std::string saved_at;
  DeviceInfo device;
  std::vector<std::string> log_lines;
  std::vector<EndpointBandwidth> bandwidth;
  std::vector<CapturedTransfer> transfers;
  friend bool operator==(const Session&, const Session&) = default;
};

// A session once Load has moved its log lines into the log: the rest of it,
// and how many lines there were, which is all the Session tab shows of them.
struct LoadedSession {
  std::string saved_at;
  DeviceInfo device;
  std::size_t log_line_count = 0;
  std::vector<EndpointBandwidth> bandwidth;
  std::vector<CapturedTransfer> transfers;
  friend bool operator==(const LoadedSession&, const LoadedSession&) = default;
};

// Moves the session's log lines out into `lines` and keeps the rest.
LoadedSession take_log_lines(Session&& session, std::vector<std::string>& lines);

// "epoch+{}d {:02}:{:02}:{:02} UTC": whole seconds since 1970, rounded
// down; a clock before 1970 reads as 0. Not a calendar date.
std::string saved_at_text(std::chrono::system_clock::time_point now);

// A new session: bandwidth stays empty, since no figures are kept anywhere.
Session make_session(std::vector<std::string> log_lines, std::vector<CapturedTransfer> transfers,
                     const DeviceInfo& device, std::chrono::system_clock::time_point now);

}  // namespace varnokt
