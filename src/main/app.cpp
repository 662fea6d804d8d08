#include "main/app.h"

#include <imgui.h>

#include "main/frame.h"
#include "main/style.h"

namespace varnokt {

void VarnoktApp::update(GuiContext& gui) { update_frame(state_, gui); }

std::unique_ptr<App> create_app(GuiContext& gui) {
  static_cast<void>(gui);  // the style goes through the current ImGui context
  ImGuiStyle style = ImGui::GetStyle();
  apply_dark_style(style);
  ImGui::GetStyle() = style;

  auto app = std::make_unique<VarnoktApp>();
  // The first enumeration blocks here, so the first frame shows the list.
  refresh_devices(app->state());
  return app;
}

}  // namespace varnokt
