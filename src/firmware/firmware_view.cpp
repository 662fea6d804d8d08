/*
 * Draws the Firmware tab's path field and the button that starts the firmware read as a job
 * through job_button.
 */
#include "firmware/firmware_view.h"

#include <imgui.h>
#include <misc/cpp/imgui_stdlib.h>

#include "firmware/read_firmware.h"
#include "ui/text_field.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

constexpr float kPathFieldWidth = 220.0f;

}  // namespace

void draw_firmware_path(std::string& path) {
  ImGui::AlignTextToFramePadding();
  label("Save to:", TextStyle::Small, palette::kSecondary);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(kPathFieldWidth);
  push_text_field_fill();
  // The field edits the caller's string in place every frame.
  ImGui::InputText("##firmware_path", &path);
  pop_text_field_fill();
  record_last_item("firmware_path");
}

void draw_firmware_tool(const JobContext& job, std::uint16_t vid, std::uint16_t pid, const std::string& path,
                        const ThreadStarter& start) {
  job_button(
      "▶  Read Firmware", job, [vid, pid, path](const LogHandle& log) { read_firmware(vid, pid, path, log_sink(log)); },
      start);
}

}  // namespace varnokt
