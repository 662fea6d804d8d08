#pragma once
// The Hotplug tab's pieces: the header row and the event list.

#include <string>
#include <vector>

#include "hotplug/hotplug_log.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

// "{:12}  {:04X}:{:04X}": the kind padded to 12, then VID:PID.
std::string hotplug_event_text(const HotplugEvent& e);
Rgb hotplug_event_color(HotplugKind k);

void draw_hotplug_header(HotplugLog& log);
// Newest first.
void draw_hotplug_events(const std::vector<HotplugEvent>& events);

}  // namespace varnokt
