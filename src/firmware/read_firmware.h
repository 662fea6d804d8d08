#pragma once
// Firmware discovery: the job behind "▶  Read Firmware". Four strategies in
// a fixed order, each reporting through the log: the extra string
// descriptors enumeration collected, the BOS descriptor, a table of vendor
// version requests, and a DFU upload of the device's memory, which is saved
// whole to the path the user typed.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "jobs/shared_log.h"
#include "probe/control_probe.h"

namespace varnokt {

// Vendor version requests, sent in this order; not the sweep's table.
inline constexpr std::array<ControlProbe, 8> FIRMWARE_VENDOR_PATTERNS{{
    {0xC0, 0xBF, 0x0001, 0x0000, 4, "Realtek GET firmware version"},
    {0xC0, 0xFF, 0x0370, 0x0000, 4, "Realtek variant"},
    {0xC0, 0x01, 0x0000, 0x0000, 8, "Generic GET Version"},
    {0xC0, 0x05, 0x0001, 0x0000, 8, "Generic GET Firmware Rev"},
    {0xC0, 0x40, 0x0000, 0x0000, 64, "Generic GET Firmware Info"},
    {0xC0, 0x09, 0x0000, 0x0000, 4, "Prolific GET Version"},
    {0xC0, 0x20, 0x0000, 0x0000, 4, "FTDI GET Latency/Version"},
    {0xC0, 0x90, 0x5152, 0x0000, 128, "FTDI READ EEPROM"},
}};

// The upload goes on while blocks come full and the dump holds at most this.
inline constexpr std::size_t kFirmwareDumpLimit = 16u * 1024 * 1024;

// Writes the dump whole through the safe write and gives its line: "  Saved
// to: {path}" (with " (partial)" for an upload that stopped early) or "  Save
// failed: {message}". Nothing for a path of white space only.
std::optional<std::string> save_firmware_dump(std::span<const std::uint8_t> dump, bool partial,
                                              const std::string& path);

// The job: finds the device by VID and PID in a fresh enumeration and runs
// the strategies. `path` is the file as the user typed it (UTF-8); a blank
// one saves nothing.
void read_firmware(std::uint16_t vid, std::uint16_t pid, const std::string& path, const LogSink& log);

}  // namespace varnokt
