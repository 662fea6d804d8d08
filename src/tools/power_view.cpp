#include "tools/power_view.h"

#include "ui/widgets.h"

namespace varnokt {

void draw_power_status_grid(const PowerStateResult& r) {
  Grid grid("power_status", ImVec2(16.0f, 4.0f));
  key_value_label(grid, "Device Status", r.status);
  key_value_label(grid, "Selective Suspend", r.selective_suspend ? "Enabled" : "Disabled");
  grid.draw();
}

}  // namespace varnokt
