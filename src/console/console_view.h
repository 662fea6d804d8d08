#pragma once
// The transfer console of the Puppet tab: the command row and the history.

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/capture_list.h"
#include "console/console_history.h"

namespace varnokt {

// Under the tab's heading: space, the command row, space, and the history
// in a scroll area that sticks to its end, at most max(0.45 x the height
// left, 80) high.
void draw_transfer_console(std::string& input, ConsoleHistory& history, CaptureList& captures, std::uint16_t vid,
                           std::uint16_t pid);

// The command field and "Send". Enter in the field or a click on Send
// submits, at most once per frame; the command runs within the frame.
void run_console_command(std::string& input, ConsoleHistory& history, CaptureList& captures, std::uint16_t vid,
                         std::uint16_t pid);

// Oldest entry first; "No transfers yet" while there is none.
void draw_console_history(const ConsoleHistory& history);
void draw_console_row(const ConsoleEntry& entry);
void draw_console_command(std::string_view command);

}  // namespace varnokt
