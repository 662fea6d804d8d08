#include "main/central_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "hotplug/hotplug_view.h"
#include "main/compare_tab.h"
#include "ui/log_panel.h"
#include "ui/spacing.h"
#include "ui/widgets.h"
#include "tools/driver_query.h"
#include "tools/power_view.h"
#include "tools/wmi.h"
#include "tools/wmi_view.h"
#include "tree/tree_tab.h"
#include "tree/tree_view.h"

namespace varnokt {
namespace {

void log_panel(const AppState& app) { draw_log_panel(*app.log); }

// The log panel only while the log holds lines, after a separator.
void log_panel_if_any(const AppState& app) {
  if (log_snapshot_is_empty(*app.log)) return;
  separator();
  draw_log_panel(*app.log);
}

// A vertical scroll area over the height that remains; `sticky` keeps its
// bottom in view while it was scrolled to the end.
template <class Draw>
void scroll_area(const char* id, bool sticky, float height, Draw draw, ImGuiWindowFlags flags = 0) {
  if (ImGui::BeginChild(id, ImVec2(0.0f, height), false, flags)) {
    const bool at_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
    draw();
    if (sticky && at_bottom) ImGui::SetScrollHereY(1.0f);
  }
  ImGui::EndChild();
}

void draw_power_tab(AppState& app, std::uint16_t vid, std::uint16_t pid) {
  if (filled_button("Query Power State", true)) {
    PowerQuery q = query_power_state(vid, pid);
    // A PowerShell that cannot start says why in the log too.
    if (q.start_error) push_log_line(*app.log, *q.start_error);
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
  }
  log_panel_if_any(app);
}

void draw_zadig_tab(AppState& app) {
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
    label(verdict.text, TextStyle::Body, verdict.color);
  }
  log_panel_if_any(app);
}

void draw_puppet_tab(AppState& app) {
  separator();
  label("Interactive Transfer", TextStyle::Small, palette::kValue, Emphasis::Strong);
  label("ctrl <bmRT> <bReq> <wVal> <wIdx> [len]  ·  bulk-in <ep> <len>  ·  bulk-out <ep> <hex>", TextStyle::Small,
        palette::kDim);
  log_panel_if_any(app);
}

void draw_hotplug_tab(AppState& app) {
  draw_hotplug_header(*app.hotplug_events);
  separator();
  const std::vector<HotplugEvent> events = events_snapshot(*app.hotplug_events);
  scroll_area("##hotplug_events", true, 0.0f, [&] { draw_hotplug_events(events); });
}

void draw_wmi_tab(AppState& app) {
  if (!app.wmi_loaded) {
    app.wmi_lines = refresh_wmi();
    app.wmi_loaded = true;
  }
  if (filled_button("Refresh", true)) app.wmi_lines = refresh_wmi();
  record_last_item("wmi_refresh");
  separator();
  scroll_area("##wmi_lines", false, 0.0f, [&] { draw_wmi_list(app.wmi_lines); });
}

}  // namespace

std::string loaded_session_text(const DeviceInfo& device, std::string_view saved_at, std::size_t log_lines,
                                std::size_t captures) {
  return fmt::format("Loaded: {}  |  {}  |  {} log lines  {} captures", device_name(device), saved_at, log_lines,
                     captures);
}

void draw_central_panel(AppState& app, std::uint16_t vid, std::uint16_t pid, GuiContext& gui) {
  (void)gui;
  switch (app.current_tab) {
    case Tab::Tree: {
      refresh_tree(app.trees, app.devices, app.selected_device, is_busy(*app.busy));
      separator();
      const std::optional<DeviceTree> tree = selected_tree(app.trees, app.selected_device);
      // Wider than a narrow region, the tree scrolls sideways too.
      scroll_area("##tree_scroll", false, 0.0f, [&] { draw_tree_tab(tree); }, ImGuiWindowFlags_HorizontalScrollbar);
      break;
    }
    case Tab::Probe:
    case Tab::Port:
    case Tab::Bandwidth:
      vertical_space(4.0f);
      log_panel(app);
      break;
    case Tab::Firmware:
      vertical_space(4.0f);
      separator();
      log_panel(app);
      break;
    case Tab::Puppet: draw_puppet_tab(app); break;
    case Tab::Zadig: draw_zadig_tab(app); break;
    case Tab::Power: draw_power_tab(app, vid, pid); break;
    case Tab::Compare: draw_compare_tab(app); break;
    case Tab::Session:
      vertical_space(4.0f);
      log_panel(app);
      break;
    case Tab::Hotplug: draw_hotplug_tab(app); break;
    case Tab::Capture:
      separator();
      log_panel_if_any(app);
      break;
    case Tab::WMI: draw_wmi_tab(app); break;
  }
}

}  // namespace varnokt
