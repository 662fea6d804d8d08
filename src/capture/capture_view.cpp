/*
 * Formats and draws the Capture tab. format_capture_row and capture_row_color turn one transfer
 * into one coloured text line. draw_capture_list lays out only the visible rows through
 * ImGuiListClipper. draw_capture_tools either starts the export job on a snapshot or clears the
 * shared list.
 */
#include "capture/capture_view.h"

#include <fmt/format.h>

#include "capture/capture_export.h"
#include "support/text.h"
#include "ui/spacing.h"
#include "ui/text_field.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// Characters of payload text kept before the ellipsis is appended.
constexpr std::size_t kShownPayload = 32;

}  // namespace

std::string format_capture_row(const CapturedTransfer& t) {
  // Console payloads are hex, so a cut at a byte count splits no character.
  const std::string payload = t.payload.size() <= kShownPayload
                                  ? t.payload
                                  : t.payload.substr(0, kShownPayload) + "\xE2\x80\xA6";  // …
  // The timestamp is taken modulo one million to fit six digits: ts_ms 12345678 shows as
  // +345678ms.
  return fmt::format("+{:06}ms  {}  EP:0x{:02X}  {:>4}B  {}", t.ts_ms % 1'000'000, pad_right(t.direction, 10),
                     t.endpoint, t.length, payload);
}

Rgb capture_row_color(const CapturedTransfer& t) { return t.direction == "IN" ? palette::kGreen : palette::kLightBlue; }

void draw_capture_tools(std::string& capture_path, CaptureList& captures, const LogHandle& log,
                        const BusyHandle& busy, const RepaintHandle& repaint) {
  field_label("Export:", TextStyle::Small, palette::kSecondary);
  ImGui::SameLine();
  text_field("##capture_path", capture_path, 180.0f);
  record_last_item("capture_path");
  same_row_if_fits(button_width("Export JSON"));
  // The button is disabled while the busy flag is set, so a new export is offered only when no job
  // is running.
  if (filled_button("Export JSON", !is_busy(*busy))) start_export_captures(log, busy, repaint, captures, capture_path);
  record_last_item("export_json");
  same_row_if_fits(button_width("Clear"));
  // Clear locks the list itself; an export already running keeps its own snapshot.
  if (filled_button("Clear", true)) clear_captures(captures);
  record_last_item("clear_captures");
}

void draw_capture_list(const std::vector<CapturedTransfer>& records) {
  ImFont* small = text_font(TextStyle::Small);
  if (records.empty()) {
    label("No transfers captured \xE2\x80\x94 use Puppet tab", small, palette::kDim);
    return;
  }
  // Only the rows in view are laid out: the list has no size limit.
  ImGui::PushFont(small);
  // The clipper needs one fixed row height: the small font's line height, 2*2 of frame padding,
  // the 1 of vertical_space after each row, and ImGui's vertical item spacing. If this differs
  // from the real row, rows are placed wrongly while scrolling.
  const float row_height = ImGui::GetTextLineHeight() + 2.0f * 2.0f + 1.0f + ImGui::GetStyle().ItemSpacing.y;
  ImGui::PopFont();
  ImGuiListClipper clipper;
  // Begin takes an int count, so the record count is narrowed here.
  clipper.Begin(static_cast<int>(records.size()), row_height);
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const CapturedTransfer& t = records[static_cast<std::size_t>(i)];
      begin_frame({palette::kCardFill, 2.0f, 6.0f, 6.0f, 2.0f, 2.0f});
      label(format_capture_row(t), small, capture_row_color(t));
      end_frame();
      // The rect name is formatted only while recording, and the row index makes each name
      // distinct.
      if (rect_recording()) record_last_item(fmt::format("capture_row_{}", i));
      vertical_space(1.0f);
    }
  }
}

}  // namespace varnokt
