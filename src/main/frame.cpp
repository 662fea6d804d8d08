#include "main/frame.h"

#include "main/jobs.h"

namespace varnokt {

void update_frame(AppState& app, GuiContext& gui) {
  start_hotplug_monitor_once(app, gui.repaint, start_detached_thread);
}

}  // namespace varnokt
