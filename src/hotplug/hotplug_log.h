#pragma once
// The hot-plug record shared by the monitor thread and the UI thread. Each
// lock is taken alone and briefly.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace varnokt {

enum class HotplugKind : std::uint8_t { Connected = 0, Disconnected = 1 };

std::string_view hotplug_kind_text(HotplugKind k);  // "CONNECTED" / "DISCONNECTED"

struct HotplugEvent {
  std::uint16_t vid = 0;
  std::uint16_t pid = 0;
  HotplugKind kind = HotplugKind::Connected;
  friend bool operator==(const HotplugEvent&, const HotplugEvent&) = default;
};

// Oldest first, no size limit.
struct HotplugLog {
  mutable std::mutex mutex;
  std::vector<HotplugEvent> events;
};

void append_events(HotplugLog& log, const std::vector<HotplugEvent>& batch);
void clear_events(HotplugLog& log);
std::vector<HotplugEvent> events_snapshot(const HotplugLog& log);
// Connected and disconnected events since the last clear, for the top bar.
struct HotplugCounts {
  std::size_t connected = 0;
  std::size_t disconnected = 0;
};
HotplugCounts count_events(const HotplugLog& log);

// The monitor's run flag: true from the start; nothing clears it.
struct RunFlag {
  mutable std::mutex mutex;
  bool running = true;
};
bool is_running(const RunFlag& flag);

}  // namespace varnokt
