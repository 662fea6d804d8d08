/*
 * Draws the selected device's current tab by switching on current_tab, combining each tool's
 * controls with the shared log panel. Tools that run jobs get a JobContext holding the log, the
 * busy flag and the repaint handle, so their work reports into the log the panel shows. Power,
 * Zadig, Puppet and Capture show the log only once it holds lines. Port, Probe, Bandwidth,
 * Firmware and Session always show it, while Tree, Hotplug, WMI and Compare show none.
 */
#include "main/central_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "capture/capture_view.h"
#include "compare/compare_tab.h"
#include "console/console_view.h"
#include "firmware/firmware_view.h"
#include "hotplug/hotplug_view.h"
#include "session/session_tab.h"
#include "probe/probe_view.h"
#include "ui/log_panel.h"
#include "ui/scroll_area.h"
#include "ui/text_field.h"
#include "ui/spacing.h"
#include "ui/widgets.h"
#include "tools/auto_discover_view.h"
#include "tools/bandwidth_view.h"
#include "tools/driver_query.h"
#include "tools/port_view.h"
#include "tools/power_view.h"
#include "tools/wmi.h"
#include "tools/wmi_view.h"
#include "tools/zadig_view.h"
#include "tree/tree_tab.h"
#include "tree/tree_view.h"

namespace varnokt {
namespace {

void log_panel(const AppState& app) { draw_log_panel(*app.log); }

// The log panel only while the log holds lines, after a separator.
void log_panel_if_any(const AppState& app) {
  // An empty log draws neither the separator nor the panel.
  if (log_snapshot_is_empty(*app.log)) return;
  separator();
  draw_log_panel(*app.log);
}

// A vertical scroll area over the height that remains.
template <class Draw>
void scroll_area(const char* id, float height, Draw draw, ImGuiWindowFlags flags = 0) {
  // A height of 0 makes ImGui use the rest of the region, and EndChild must run whether or not
  // BeginChild returned true.
  if (ImGui::BeginChild(id, ImVec2(0.0f, height), false, flags)) draw();
  ImGui::EndChild();
}

JobContext job_handles(const AppState& app, const GuiContext& gui) { return {app.log, app.busy, gui.repaint}; }

void draw_power_tab(AppState& app, std::uint16_t vid, std::uint16_t pid, const GuiContext& gui) {
  if (filled_button("Query Power State", true)) {
    PowerQuery q = query_power_state(vid, pid);
    // A PowerShell that cannot start says why in the log too.
    if (q.start_error) push_log_line(*app.log, *q.start_error);
    // The stored result is overwritten on every click, after any start error has been logged.
    app.power_state = q.result;
  }
  record_last_item("query_power_state");
  vertical_space(4.0f);
  if (!app.power_state) {
    label("Click Query Power State", TextStyle::Body, palette::kSecondary);
  } else {
    const PowerStateResult shown = *app.power_state;
    begin_frame({palette::kCardFill, 4.0f, 12.0f, 12.0f, 8.0f, 8.0f});
    draw_power_status_grid(shown);
    end_frame();
    vertical_space(8.0f);
    // The power tools appear only once a query has stored a result.
    draw_power_tools(job_handles(app, gui), vid, pid);
  }
  log_panel_if_any(app);
}

void draw_zadig_tab(AppState& app, std::uint16_t vid, std::uint16_t pid, const GuiContext& gui) {
  query_driver(app.driver_query, app.log, vid, pid);
  vertical_space(4.0f);
  if (!app.driver_query) {
    label("Click Query Driver to inspect current driver binding", TextStyle::Body, palette::kSecondary);
  } else {
    const DriverQueryResult shown = *app.driver_query;
    begin_frame({palette::kCardFill, 4.0f, 12.0f, 12.0f, 8.0f, 8.0f});
    draw_driver_info_grid(shown);
    end_frame();
    vertical_space(6.0f);
    const VerdictLine verdict = driver_verdict(shown);
    ImGui::PushTextWrapPos(0.0f);  // a narrow window wraps the verdict instead of cutting it
    label(verdict.text, TextStyle::Body, verdict.color);
    ImGui::PopTextWrapPos();
    vertical_space(8.0f);
    draw_zadig_tools(shown, job_handles(app, gui), vid, pid);
  }
  log_panel_if_any(app);
}

void draw_puppet_tab(AppState& app, std::uint16_t vid, std::uint16_t pid) {
  separator();
  label("Interactive Transfer", TextStyle::Small, palette::kValue, Emphasis::Strong);
  wrapped_label("ctrl <bmRT> <bReq> <wVal> <wIdx> [len]  ·  bulk-in <ep> <len>  ·  bulk-out <ep> <hex>",
                TextStyle::Small, palette::kDim);
  draw_transfer_console(app.console_input, app.console_history, *app.captures, vid, pid);
  log_panel_if_any(app);
}

void draw_session_tab(AppState& app, GuiContext& gui) {
  draw_session_path(app.session_path);
  vertical_space(4.0f);
  // Session tools need a selected device; without one, only the path and any loaded session are
  // shown.
  if (const DeviceInfo* device = selected_device_info(app))
    draw_session_tools({app.session_path, app.loaded_session, app.log, app.busy, gui.repaint, *app.captures}, *device);
  if (app.loaded_session) {
    const LoadedSession& s = *app.loaded_session;
    separator();
    // Both counts come from the loaded session: its stored log line count and the number of its
    // transfers.
    wrapped_label(loaded_session_text(s.device, s.saved_at, s.log_line_count, s.transfers.size()),
                  TextStyle::Small, palette::kSecondary);
  }
  vertical_space(4.0f);
  // The panel is shown even when empty, unlike the tabs that use log_panel_if_any.
  log_panel(app);
}

void draw_capture_tab(AppState& app, GuiContext& gui) {
  draw_capture_tools(app.capture_path, *app.captures, app.log, app.busy, gui.repaint);
  separator();
  // Copied after the tool row, so a Clear shows in the same frame. The
  // log panel keeps room below a long list.
  const std::vector<CapturedTransfer> records = captures_snapshot(*app.captures);
  const float room = ImGui::GetContentRegionAvail().y;
  // When the log holds lines, the list takes 60% of the remaining height: with 500 pixels left,
  // the list gets 300 and the log the rest.
  const float height = log_snapshot_is_empty(*app.log) ? room : room * 0.6f;
  fitted_scroll_area("##capture_list", height, true, [&] { draw_capture_list(records); }, true);
  log_panel_if_any(app);
}

void draw_hotplug_tab(AppState& app) {
  draw_hotplug_header(*app.hotplug_events);
  separator();
  // The list is drawn from a copy taken once per frame, not from the live event log.
  const std::vector<HotplugEvent> events = events_snapshot(*app.hotplug_events);
  fitted_scroll_area("##hotplug_events", ImGui::GetContentRegionAvail().y, true, [&] { draw_hotplug_events(events); });
}

void draw_wmi_tab(AppState& app) {
  if (!app.wmi_loaded) {
    // refresh_wmi runs inline, so this frame waits for it. It runs once on the first visit to the
    // tab and after that only on Refresh.
    app.wmi_lines = refresh_wmi();
    app.wmi_loaded = true;
  }
  if (filled_button("Refresh", true)) app.wmi_lines = refresh_wmi();
  record_last_item("wmi_refresh");
  separator();
  scroll_area("##wmi_lines", 0.0f, [&] { draw_wmi_list(app.wmi_lines); });
}

}  // namespace

std::string loaded_session_text(const DeviceInfo& device, std::string_view saved_at, std::size_t log_lines,
                                std::size_t captures) {
  return fmt::format("Loaded: {}  |  {}  |  {} log lines  {} captures", device_name(device), saved_at, log_lines,
                     captures);
}

void draw_central_panel(AppState& app, std::uint16_t vid, std::uint16_t pid, GuiContext& gui) {
  // Built once per frame and passed to the tabs whose tools run jobs.
  const JobContext jobs = job_handles(app, gui);
  switch (app.current_tab) {
    case Tab::Tree: {
      refresh_tree(app.trees, app.devices, app.selected_device, is_busy(*app.busy));
      separator();
      const std::optional<DeviceTree> tree = selected_tree(app.trees, app.selected_device);
      // Wider than a narrow region, the tree scrolls sideways too.
      scroll_area("##tree_scroll", 0.0f, [&] { draw_tree_tab(tree); }, ImGuiWindowFlags_HorizontalScrollbar);
      break;
    }
    case Tab::Port:
      draw_port_tool(job_handles(app, gui), vid, pid);
      vertical_space(4.0f);
      log_panel(app);
      break;
    case Tab::Probe:
      draw_deep_probe(jobs, vid, pid);
      vertical_space(4.0f);
      log_panel(app);
      break;
    case Tab::Bandwidth:
      draw_bandwidth_tool(jobs, vid, pid);
      vertical_space(4.0f);
      log_panel(app);
      break;
    case Tab::Firmware:
      draw_firmware_path(app.firmware_path);
      vertical_space(4.0f);
      draw_firmware_tool(jobs, vid, pid, app.firmware_path);
      separator();
      log_panel(app);
      break;
    case Tab::Puppet:
      // start_auto_discover is called on every frame in which the Puppet tab is shown.
      start_auto_discover(jobs, vid, pid);
      draw_puppet_tab(app, vid, pid);
      break;
    case Tab::Zadig: draw_zadig_tab(app, vid, pid, gui); break;
    case Tab::Power: draw_power_tab(app, vid, pid, gui); break;
    case Tab::Compare: draw_compare_tab(app.devices, app.compare_a, app.compare_b); break;
    case Tab::Session: draw_session_tab(app, gui); break;
    case Tab::Hotplug: draw_hotplug_tab(app); break;
    case Tab::Capture: draw_capture_tab(app, gui); break;
    case Tab::WMI: draw_wmi_tab(app); break;
  }
}

}  // namespace varnokt
