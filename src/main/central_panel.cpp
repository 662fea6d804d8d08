#include "main/central_panel.h"

#include "main/widgets.h"

namespace varnokt {

void draw_central_panel(AppState& app, std::uint16_t vid, std::uint16_t pid, GuiContext& gui) {
  (void)vid;
  (void)pid;
  (void)gui;
  label(tab_label(app.current_tab), TextStyle::Body, palette::kSecondary);
}

}  // namespace varnokt
