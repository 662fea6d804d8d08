/*
 * Builds sessions stamped with a time text for saving, and splits a loaded session into its log
 * lines and everything else.
 */
#include "session/session.h"

#include <utility>

#include <fmt/format.h>

namespace varnokt {

std::string saved_at_text(std::chrono::system_clock::time_point now) {
  const auto since = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
  const auto s = static_cast<std::uint64_t>(since < 0 ? 0 : since);
  // Days, then hours, minutes and seconds within the day: 90061 seconds gives "epoch+1d 01:01:01
  // UTC".
  return fmt::format("epoch+{}d {:02}:{:02}:{:02} UTC", s / 86400, s / 3600 % 24, s / 60 % 60, s % 60);
}

Session make_session(std::vector<std::string> log_lines, std::vector<CapturedTransfer> transfers,
                     const DeviceInfo& device, std::chrono::system_clock::time_point now) {
  return Session{saved_at_text(now), device, std::move(log_lines), {}, std::move(transfers)};
}

LoadedSession take_log_lines(Session&& session, std::vector<std::string>& lines) {
  // Assigned before the result is built, so lines.size() below counts the moved lines.
  lines = std::move(session.log_lines);
  return LoadedSession{std::move(session.saved_at), std::move(session.device), lines.size(),
                       std::move(session.bandwidth), std::move(session.transfers)};
}

}  // namespace varnokt
