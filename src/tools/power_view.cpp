/*
 * Draws the Power tab's status grid and its three action buttons in one row. Each button starts
 * its worker through spawn_tool_job with copies of vid, pid and, for suspend, the on or off flag.
 */
#include "tools/power_view.h"

#include "tools/power_tools.h"
#include "ui/widgets.h"

namespace varnokt {

void draw_power_status_grid(const PowerStateResult& r) {
  Grid grid("power_status", ImVec2(16.0f, 4.0f));
  key_value_label(grid, "Device Status", r.status);
  key_value_label(grid, "Selective Suspend", r.selective_suspend ? "Enabled" : "Disabled");
  grid.draw();
}

void draw_power_tools(const JobContext& h, std::uint16_t vid, std::uint16_t pid) {
  // Read once per frame, so all three buttons are enabled or disabled together.
  const bool idle = !is_busy(*h.busy);
  // Captures by reference only for calls made within this frame. The job lambda inside copies vid,
  // pid and enable, so the job keeps no reference to this frame's locals.
  const auto selective_suspend = [&](bool enable) {
    spawn_tool_job(h, [vid, pid, enable](const LogSink& sink) { set_selective_suspend(sink, vid, pid, enable); });
  };
  if (filled_button("Enable Selective Suspend", idle)) selective_suspend(true);
  record_last_item("selective_suspend_on");
  next_button_in_row("Disable Selective Suspend");
  if (filled_button("Disable Selective Suspend", idle)) selective_suspend(false);
  record_last_item("selective_suspend_off");
  next_button_in_row("Power Cycle");
  // Like the suspend buttons, this leaves the log as it is.
  if (filled_button("Power Cycle", idle))
    spawn_tool_job(h, [vid, pid](const LogSink& sink) { power_cycle(sink, vid, pid); });
  record_last_item("power_cycle");
  job_spinner(h);
}

}  // namespace varnokt
