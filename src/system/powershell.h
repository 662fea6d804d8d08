#pragma once
// Running PowerShell scripts given as text, and the line every device script
// begins with.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/error.h"

namespace varnokt {

// Runs `script` with -NoProfile -NonInteractive -Command and returns its
// standard output decoded as UTF-8 (invalid sequences as U+FFFD) and trimmed,
// or "Error: {}" when PowerShell cannot be started.
std::string run_powershell(std::string_view script);
// The same run, with a failed start kept apart from the output.
Result<std::string> try_run_powershell(std::string_view script);
// The same run with the output as PowerShell wrote it, not trimmed, for
// callers that keep its lines as they are.
Result<std::string> run_powershell_untrimmed(std::string_view script);

// The first line of every device script: finds the first present Plug and
// Play device whose hardware id matches the VID and PID.
std::string device_lookup(std::uint16_t vid, std::uint16_t pid);

// Fills each "{:04X}" of a script template, in order, with the next value as
// four upper-case hex digits. Scripts are full of literal braces, so they are
// not format strings.
std::string fill_hex4(std::string_view script_template, std::initializer_list<std::uint16_t> values);

}  // namespace varnokt
