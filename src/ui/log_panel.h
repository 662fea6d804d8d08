#pragma once
// The log panel: SharedLog as a dark, scrolling list in which every line is
// coloured by its words and some lines are followed by a hint line.

#include <functional>

#include "ui/log_rules.h"
#include "jobs/shared_log.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

Rgb log_color_rgb(LogColor c);

// Draws the panel at the cursor, over the width and height that remain.
void draw_log_panel(const SharedLog& log);
// The same, calling `after_sync` once the panel has taken in the log's lines
// and before it draws any: a test pushes lines there, as a job may do then.
void draw_log_panel(const SharedLog& log, const std::function<void()>& after_sync);

}  // namespace varnokt
