/*
 * Detects hot-plug changes by comparing the sets of VID:PID pairs from two enumerations, one poll
 * interval apart. Only pairs are kept, so a second device with the same VID:PID as one already
 * present gives no event, and neither does removing one of two such devices.
 */
#include "hotplug/monitor.h"


namespace varnokt {

std::set<VidPid> pairs_of(const std::vector<UsbDevice>& devices) {
  std::set<VidPid> out;
  for (const auto& d : devices) out.emplace(d.vid, d.pid);
  return out;
}

std::vector<HotplugEvent> diff_pairs(const std::set<VidPid>& old_set, const std::set<VidPid>& new_set) {
  std::vector<HotplugEvent> batch;
  for (const auto& p : new_set)
    if (!old_set.count(p)) batch.push_back({p.first, p.second, HotplugKind::Connected});
  for (const auto& p : old_set)
    if (!new_set.count(p)) batch.push_back({p.first, p.second, HotplugKind::Disconnected});
  return batch;
}

void hotplug_monitor(const std::shared_ptr<RunFlag>& run, const std::shared_ptr<HotplugLog>& log,
                     const MonitorHooks& hooks) {
  std::set<VidPid> old_set = pairs_of(hooks.enumerate());  // present at start: no events
  while (is_running(*run)) {
    hooks.sleep(kHotplugPollInterval);
    // Checked again after the sleep, so a stop requested during the wait records no further batch.
    if (!is_running(*run)) return;
    std::set<VidPid> new_set = pairs_of(hooks.enumerate());
    const auto batch = diff_pairs(old_set, new_set);
    if (!batch.empty()) {
      append_events(*log, batch);
      // A repaint is requested only when the batch holds changes; unchanged polls cost the UI
      // nothing.
      hooks.request_repaint();
    }
    // The new set becomes the baseline on every poll, so each pair is reported once per appearance
    // and once per removal.
    old_set = std::move(new_set);
  }
}

}  // namespace varnokt
