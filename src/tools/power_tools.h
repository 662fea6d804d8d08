#pragma once
// The Power tab's actions: selective suspend on or off, and a power cycle
// (disable, a second's pause, enable). Each runs one script on a job thread
// and logs its whole output as one entry.

#include <cstdint>
#include <string>

#include "jobs/shared_log.h"

namespace varnokt {

// The scripts with VID and PID filled in (and 1 or 0). A refused registry
// write, disable or enable prints one line holding "failed" and the reason.
std::string selective_suspend_script(std::uint16_t vid, std::uint16_t pid, bool enable);
std::string power_cycle_script(std::uint16_t vid, std::uint16_t pid);

// The workers: one entry, PowerShell's CRLF pairs kept inside it, or
// "Error: {}" when PowerShell cannot start.
void set_selective_suspend(const LogSink& sink, std::uint16_t vid, std::uint16_t pid, bool enable);
void power_cycle(const LogSink& sink, std::uint16_t vid, std::uint16_t pid);

}  // namespace varnokt
