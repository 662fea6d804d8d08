#pragma once
// The application state every frame draws and every UI action changes.
// Touched by the UI thread only, except the objects behind the shared
// handles, which background threads reach through handles of their own.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/capture_list.h"
#include "console/console_history.h"
#include "hotplug/hotplug_log.h"
#include "jobs/jobs.h"
#include "tools/power_status.h"
#include "jobs/shared_log.h"
#include "session/session.h"
#include "ui/tab.h"
#include "tools/driver_query.h"
#include "tree/descriptor_tree.h"
#include "usb/classes/device_info.h"

namespace varnokt {

struct AppState {
  std::optional<std::size_t> selected_device;
  std::optional<std::size_t> compare_a;
  std::optional<std::size_t> compare_b;
  std::vector<DeviceInfo> devices;  // enumeration order
  std::vector<DeviceTree> trees;    // entry i describes devices[i]
  std::string filter;
  LogHandle log = make_shared_log();
  BusyHandle busy = make_busy_flag();
  std::string firmware_path = "firmware.bin";
  std::string console_input;
  ConsoleHistory console_history;
  std::vector<std::string> wmi_lines;
  std::shared_ptr<HotplugLog> hotplug_events = std::make_shared<HotplugLog>();
  std::shared_ptr<RunFlag> hotplug_running = std::make_shared<RunFlag>();
  CaptureHandle captures = make_capture_list();
  std::string capture_path = "captures.json";
  std::string session_path = "session.json";
  std::optional<LoadedSession> loaded_session;
  std::optional<DriverQueryResult> driver_query;
  std::optional<PowerStateResult> power_state;
  std::string status = "Ready";
  bool wmi_loaded = false;
  bool hotplug_started = false;
  Tab current_tab = Tab::Tree;
};

using Enumerator = std::function<std::vector<UsbDevice>()>;

// Rebuilds the device list and the trees; clears the selection, the query
// results and the log. Runs on the UI thread and blocks it.
void refresh_devices(AppState& app);
void refresh_devices(AppState& app, const Enumerator& enumerate);

// True when the device passes the lower-cased filter text.
bool filter_devices(const DeviceInfo& d, std::string_view lower_filter);
std::vector<std::size_t> filtered_indices(const AppState& app);

// A click on a device row: toggles the selection, drops the query results,
// empties the log and shows the Tree tab.
void click_device_row(AppState& app, std::size_t index);

// Tabs whose click keeps the log. Session keeps it too, so that Save
// Session can save the lines it exists to keep.
bool tab_keeps_log(Tab tab);
void click_tab(AppState& app, Tab tab);

// The selected device when the selection names an entry of the list.
const DeviceInfo* selected_device_info(const AppState& app);

// Starts the hot-plug monitor on the first call only.
void start_hotplug_monitor_once(AppState& app, const RepaintHandle& repaint, const ThreadStarter& start);

}  // namespace varnokt
