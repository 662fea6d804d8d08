#pragma once
// The Port tab's query: the device's present Plug and Play entries, the
// system's USB printer ports, the device's friendly name, then a Plug and
// Play rescan through pnputil. Runs on a job thread; reports through a sink.

#include <cstdint>
#include <string>

#include "jobs/shared_log.h"

namespace varnokt {

// The three PowerShell commands, each one line, VID and PID filled in.
std::string pnp_entry_query(std::uint16_t vid, std::uint16_t pid);
std::string printer_port_query();
std::string friendly_name_query(std::uint16_t vid, std::uint16_t pid);

// The job's work. Every step runs whatever the one before it gave; a step
// whose program cannot start says so in one line.
void run_port_query(const LogSink& sink, std::uint16_t vid, std::uint16_t pid);

}  // namespace varnokt
