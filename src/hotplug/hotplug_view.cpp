/*
 * Turns hot-plug events into coloured text rows and draws the Hotplug tab's header. The header is
 * a Clear Events button with the polling note placed in the same row. The event list is drawn from
 * a vector the caller passes in, not from the shared log itself.
 */
#include "hotplug/hotplug_view.h"

#include <fmt/format.h>

#include "ui/widgets.h"

namespace varnokt {

std::string hotplug_event_text(const HotplugEvent& e) {
  // "DISCONNECTED" is exactly 12 characters, so "CONNECTED" gets three spaces of padding and the
  // VID:PID column lines up; vid 0x46D prints as 046D.
  return fmt::format("{:<12}  {:04X}:{:04X}", hotplug_kind_text(e.kind), e.vid, e.pid);
}

Rgb hotplug_event_color(HotplugKind k) { return k == HotplugKind::Connected ? palette::kGreen : palette::kRed; }

void draw_hotplug_header(HotplugLog& log) {
  const float row_top = ImGui::GetCursorPosY();
  if (filled_button("Clear Events", true)) clear_events(log);
  record_last_item("clear_events");
  // The row's top and the button's height place the note beside the button rather than on the next
  // line.
  label_in_row(row_top, ImGui::GetItemRectSize().y, "Polling every 2 seconds", text_font(TextStyle::Small),
               palette::kSecondary);
  record_last_item("polling_note");
}

void draw_hotplug_events(const std::vector<HotplugEvent>& events) {
  if (events.empty()) {
    label("No events yet", TextStyle::Small, palette::kDim);
    return;
  }
  ImFont* small = text_font(TextStyle::Small);
  // Counts down from size to 0; decrementing inside the test keeps the unsigned index from
  // wrapping below zero. Rect names keep the stored index, so the oldest event is hotplug_event_0.
  for (std::size_t i = events.size(); i-- > 0;) {
    label(hotplug_event_text(events[i]), small, hotplug_event_color(events[i].kind));
    if (rect_recording()) record_last_item(fmt::format("hotplug_event_{}", i));
  }
}

}  // namespace varnokt
