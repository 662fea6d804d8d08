#pragma once
// The hot-plug monitor: a detached thread that polls the present devices
// every 2 seconds and records the VID:PID pairs that came and went.

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "hotplug/hotplug_log.h"
#include "usb/device/usb_device.h"

namespace varnokt {

using VidPid = std::pair<std::uint16_t, std::uint16_t>;

std::set<VidPid> pairs_of(const std::vector<UsbDevice>& devices);

// Connected events for the new pairs first, then Disconnected for the gone.
std::vector<HotplugEvent> diff_pairs(const std::set<VidPid>& old_set, const std::set<VidPid>& new_set);

// What the monitor calls out to; tests replace the enumerator and the sleep.
struct MonitorHooks {
  std::function<std::vector<UsbDevice>()> enumerate;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<void()> request_repaint;
};

inline constexpr std::chrono::milliseconds kHotplugPollInterval{2000};

// The thread body; returns only when the run flag is found false.
void hotplug_monitor(const std::shared_ptr<RunFlag>& run, const std::shared_ptr<HotplugLog>& log,
                     const MonitorHooks& hooks);

// The real enumerator and platform sleep, with the given repaint request.
MonitorHooks default_monitor_hooks(std::function<void()> request_repaint);

}  // namespace varnokt
