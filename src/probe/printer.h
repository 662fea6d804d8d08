#pragma once
// The printer probe: the IEEE 1284 device ID and the port status of every
// printer interface, asked with the printer class requests. A printer that
// the system's own driver holds cannot be opened; the system's list of USB
// printers is shown instead.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jobs/shared_log.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// The fallback's PowerShell command, passed as one -Command argument.
inline constexpr std::string_view PRINTER_LIST_COMMAND =
    "Get-Printer | Where-Object { $_.PortName -like 'USB*' } | Select-Object Name, DriverName, PortName | Format-List";

// "Manufacturer" for MANUFACTURER or MFG, and so on; any other key (compared
// exactly, so "mfg" too) is its own label.
std::string_view ieee1284_field_label(std::string_view key);

// The ID text of a GET_DEVICE_ID reply of at least 2 bytes: the big-endian
// length counts its own two bytes, and the text is cut to what came.
std::string ieee1284_id_text(std::span<const std::uint8_t> reply);

// The "key:value" fields of an ID text as (label, value), both trimmed;
// empty parts and parts without a colon are skipped.
std::vector<std::pair<std::string, std::string>> ieee1284_fields(std::string_view text);

// "    {label padded to 20 code points} {value}".
std::string ieee1284_field_line(std::string_view label, std::string_view value);

// "\n  Port Status: 0x..  Paper Empty:.. Select:.. Not Error:.." from bits 5,
// 4 and 3 of the status byte.
std::string port_status_line(std::uint8_t status);

// Standard output of the printer list as log lines: split at line feeds (a
// carriage return before one goes), nothing trimmed, no empty line after a
// final line feed.
std::vector<std::string> printer_list_lines(std::span<const std::uint8_t> output);

void probe_printer(const UsbDevice& device, const LogSink& log);

}  // namespace varnokt
