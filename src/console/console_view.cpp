/*
 * Draws the transfer console with ImGui each frame: the command row first, then the history inside
 * a scroll area. A submission goes through submit_console_command during the row's drawing, so the
 * history drawn just after it already shows the new entry in the same frame. Each visible element
 * is registered under a fixed name through record_last_item.
 */
#include "console/console_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "console/console_command.h"
#include "ui/scroll_area.h"
#include "ui/spacing.h"
#include "ui/text_field.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// The width kept free to the right of the input field for the Send button.
constexpr float kSendRoom = 90.0f;
constexpr float kBlockGap = 2.0f;

}  // namespace

void draw_transfer_console(std::string& input, ConsoleHistory& history, CaptureList& captures, std::uint16_t vid,
                           std::uint16_t pid) {
  vertical_space(4.0f);
  run_console_command(input, history, captures, vid, pid);
  vertical_space(4.0f);
  // The history gets 45% of the height that is left, never under 80: 300 left gives 135, and 100
  // left gives 80.
  const float height = std::max(0.45f * ImGui::GetContentRegionAvail().y, 80.0f);
  fitted_scroll_area("##console_history", height, true, [&] { draw_console_history(history); });
  record_last_item("console_history");
}

void run_console_command(std::string& input, ConsoleHistory& history, CaptureList& captures, std::uint16_t vid,
                         std::uint16_t pid) {
  // The field takes the available width minus the Send room, so the field and the button fit on
  // one line.
  const float width = ImGui::GetContentRegionAvail().x - kSendRoom;
  const bool entered = text_field("##console_input", input, width, text_font(TextStyle::Monospace),
                                  "ctrl C0 01 0000 0000 8");
  record_last_item("console_input");
  ImGui::SameLine();
  const bool sent = filled_button("Send", true);
  record_last_item("console_send");
  // Pressing Enter and clicking in the same frame still submit once, because both flags feed a
  // single call.
  if (entered || sent) submit_console_command(input, history, captures, vid, pid);
}

void draw_console_history(const ConsoleHistory& history) {
  ImFont* small = text_font(TextStyle::Small);
  if (history.entries.empty()) {
    label("No transfers yet", small, palette::kDim);
    return;
  }
  for (std::size_t i = 0; i < history.entries.size(); ++i) {
    // Pushing the index as an ID keeps each row's widgets distinct even when two entries hold the
    // same command text.
    ImGui::PushID(static_cast<int>(i));
    draw_console_row(history.entries[i]);
    ImGui::PopID();
    // Block names are formatted only while rects are being recorded, so no string is built
    // otherwise.
    if (rect_recording()) record_last_item(fmt::format("console_block_{}", i));
    // After the last block too: the scroll area's end keeps that room.
    vertical_space(kBlockGap);
  }
}

void draw_console_row(const ConsoleEntry& entry) {
  begin_frame({palette::kCardFill, 3.0f, 8.0f, 8.0f, 4.0f, 4.0f});
  draw_console_command(entry.command);
  wrapped_label(entry.reply, TextStyle::Small, palette::kGreen);
  end_frame();
}

void draw_console_command(std::string_view command) {
  ImFont* small = text_font(TextStyle::Small);
  label("\xE2\x96\xB6", small, palette::kYellow);  // ▶
  ImGui::SameLine();
  wrapped_label(command, TextStyle::Small, palette::kText);
}

}  // namespace varnokt
