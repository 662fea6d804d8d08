#pragma once
// The help panel beside the tab content: what the device type is, what the
// current tab does, and three quick-reference tips.

#include <string_view>

#include "ui/tab.h"

namespace varnokt {

void draw_help_panel(Tab tab, std::string_view class_name);

}  // namespace varnokt
