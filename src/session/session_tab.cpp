/*
 * Draws the Session tab's path row and its Save / Load row. The path field edits the caller's
 * string in place. Save runs as a background job and is enabled only while no job is busy. Load
 * runs within the frame. Each widget is tagged with record_last_item right after it is drawn.
 */
#include "session/session_tab.h"

#include "session/session_jobs.h"
#include "ui/text_field.h"
#include "ui/widgets.h"

namespace varnokt {

void draw_session_path(std::string& session_path) {
  field_label("Path:", TextStyle::Small, palette::kSecondary);
  ImGui::SameLine();
  text_field("##session_path", session_path, 220.0f);
  record_last_item("session_path");
}

void draw_session_tools(const SessionTools& t, const DeviceInfo& device) {
  // The second argument enables the button only while no job is busy, so a second save cannot
  // start during a running one.
  if (filled_button("Save Session", !is_busy(*t.busy)))
    start_save_session(t.log, t.busy, t.repaint, t.captures, device, t.session_path);
  record_last_item("save_session");
  same_row_if_fits(button_width("Load Session"));
  if (filled_button("Load Session", true)) load_session(t.session_path, *t.log, t.loaded_session);
  record_last_item("load_session");
  // Read after both buttons: a save started in this frame shows at once.
  if (is_busy(*t.busy)) {
    ImGui::SameLine();
    // Lowers the spinner by half the gap between the field row height and the frame height, which
    // centres it vertically on the row.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (kFieldRowHeight - ImGui::GetFrameHeight()) * 0.5f);
    spinner();
  }
}

}  // namespace varnokt
