#include "tools/power_view.h"

#include "ui/widgets.h"

namespace varnokt {

void draw_power_status_grid(const PowerStateResult& r) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8.0f, 2.0f));  // 16 between columns, 4 between rows
  if (ImGui::BeginTable("##power_status", 2, ImGuiTableFlags_SizingFixedFit)) {
    key_value_label("Device Status", r.status);
    key_value_label("Selective Suspend", r.selective_suspend ? "Enabled" : "Disabled");
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

}  // namespace varnokt
