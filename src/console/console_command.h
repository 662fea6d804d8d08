#pragma once
// The transfer console's commands: one raw transfer to the selected device,
// sent on the UI thread, and the traces it leaves (a reply, a history entry
// and a capture record).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture/capture_list.h"
#include "console/console_history.h"
#include "usb/winusb/winusb.h"

namespace varnokt {

// Every console transfer waits at most this long.
inline constexpr std::uint32_t kConsoleTimeoutSeconds = 3;

// The reply to one command on an open device, by its tokens (the command
// word first). Nothing is sent for a usage text or an unknown word.
std::string console_reply(const WinUsbHandle& device, const std::vector<std::string>& tokens);

// A trimmed, non-blank command carried out on the device with that VID and
// PID: found by a fresh enumeration, opened before the command is looked at,
// released before this returns.
std::string carry_out_console_command(std::string_view command, std::uint16_t vid, std::uint16_t pid);

// "IN" when the command begins with "ctrl" or "bulk-in", else "OUT".
std::string console_direction(std::string_view command);

// Milliseconds since 1970 (whole seconds x 1000 + the milliseconds); 0 for
// a clock before 1970.
std::uint64_t unix_ms(std::chrono::system_clock::time_point t);

// The record of one command: length and payload are those of the reply's
// text, which is what the console shows.
CapturedTransfer console_capture(std::string_view command, std::string_view reply, std::uint64_t ts_ms);

// A submitted input line: trimmed; a blank one changes nothing. Otherwise
// the command is carried out and recorded (capture list, history) and the
// input emptied. Returns whether a command was carried out.
bool submit_console_command(std::string& input, ConsoleHistory& history, CaptureList& captures, std::uint16_t vid,
                            std::uint16_t pid);

}  // namespace varnokt
