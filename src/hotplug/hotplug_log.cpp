/*
 * Guards the hot-plug event list and the run flag with their own mutexes. Each function takes one
 * lock, does one step and releases it, so the monitor thread's appends never interleave with the
 * UI's reads and clears.
 */
#include "hotplug/hotplug_log.h"

namespace varnokt {

// Any value other than Connected reads as DISCONNECTED.
std::string_view hotplug_kind_text(HotplugKind k) {
  return k == HotplugKind::Connected ? "CONNECTED" : "DISCONNECTED";
}

void append_events(HotplugLog& log, const std::vector<HotplugEvent>& batch) {
  std::scoped_lock lock(log.mutex);
  log.events.insert(log.events.end(), batch.begin(), batch.end());
}

void clear_events(HotplugLog& log) {
  std::scoped_lock lock(log.mutex);
  log.events.clear();
}

// Returns a copy, so the UI can draw the list without holding the lock while the monitor appends.
std::vector<HotplugEvent> events_snapshot(const HotplugLog& log) {
  std::scoped_lock lock(log.mutex);
  return log.events;
}

HotplugCounts count_events(const HotplugLog& log) {
  std::scoped_lock lock(log.mutex);
  HotplugCounts c;
  // The ternary picks which counter to increment; three connects and one disconnect give {3, 1}.
  for (const auto& e : log.events) (e.kind == HotplugKind::Connected ? c.connected : c.disconnected)++;
  return c;
}

bool is_running(const RunFlag& flag) {
  std::scoped_lock lock(flag.mutex);
  return flag.running;
}

}  // namespace varnokt
