/*
 * Keeps AppState's device list and UI choices consistent with each other. Refreshing rebuilds the
 * parallel devices and trees vectors and drops everything keyed to an old index. Row and tab
 * clicks reset the per-device results and the log. Filtering maps the lower-cased filter text to
 * device indices.
 */
#include "main/app_state.h"

#include <fmt/format.h>

#include "hotplug/monitor.h"
#include "support/text.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {

void refresh_devices(AppState& app) { refresh_devices(app, [] { return enumerate_devices(); }); }

void refresh_devices(AppState& app, const Enumerator& enumerate) {
  // The selection and the query results name indices of the old list, so they are dropped before
  // that list is replaced.
  app.selected_device.reset();
  app.driver_query.reset();
  app.power_state.reset();
  clear_log(*app.log);
  const std::vector<UsbDevice> records = enumerate();
  std::vector<DeviceTree> trees;
  std::vector<DeviceInfo> devices;
  trees.reserve(records.size());
  devices.reserve(records.size());
  // Both vectors grow in the same loop, so entry i of trees always describes devices[i].
  for (const auto& r : records) {
    trees.push_back(build_descriptor_tree(r));
    devices.push_back(to_device_info(r));
  }
  app.trees = std::move(trees);
  app.devices = std::move(devices);
  app.status = fmt::format("{} device(s) found", records.size());
}

bool filter_devices(const DeviceInfo& d, std::string_view f) {
  if (f.empty()) return true;
  auto has = [&](const std::string& text) { return text.find(f) != std::string::npos; };
  // The id is matched as lowercase hex, so vid 0x046D with pid 0xC52B is searched as 046d:c52b; a
  // missing manufacturer is searched as an empty string.
  return has(unicode_lower(device_name(d))) || has(fmt::format("{:04x}:{:04x}", d.vid, d.pid)) ||
         has(unicode_lower(class_name(d.device_class))) || has(unicode_lower(d.manufacturer.value_or("")));
}

std::vector<std::size_t> filtered_indices(const AppState& app) {
  const std::string f = unicode_lower(app.filter);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < app.devices.size(); ++i)
    if (filter_devices(app.devices[i], f)) out.push_back(i);
  return out;
}

void click_device_row(AppState& app, std::size_t index) {
  // Clicking the already selected row deselects it.
  if (app.selected_device == index)
    app.selected_device.reset();
  else
    app.selected_device = index;
  app.driver_query.reset();
  app.power_state.reset();
  clear_log(*app.log);
  app.current_tab = Tab::Tree;
}

bool tab_keeps_log(Tab tab) {
  return tab == Tab::Tree || tab == Tab::Hotplug || tab == Tab::WMI || tab == Tab::Session;
}

void click_tab(AppState& app, Tab tab) {
  app.current_tab = tab;
  if (!tab_keeps_log(tab)) clear_log(*app.log);
}

const DeviceInfo* selected_device_info(const AppState& app) {
  // An index past the end of the list yields null.
  if (!app.selected_device || *app.selected_device >= app.devices.size()) return nullptr;
  return &app.devices[*app.selected_device];
}

void start_hotplug_monitor_once(AppState& app, const RepaintHandle& repaint, const ThreadStarter& start) {
  if (app.hotplug_started) return;
  // The flag is set before the thread starts, so later calls return at once; the lambda holds its
  // own copies of the shared handles.
  app.hotplug_started = true;
  start([run = app.hotplug_running, log = app.hotplug_events, repaint] {
    hotplug_monitor(run, log, default_monitor_hooks([repaint] { request_repaint(*repaint); }));
  });
}

}  // namespace varnokt
