#pragma once
// The PowerShell script that lists the present USB devices of Plug and Play.

#include <string_view>

namespace varnokt {

inline constexpr std::string_view kEnumerationScriptName = "varnokt_enum.ps1";

// 253 bytes, LF line ends, an empty first line. Prints compact JSON: one
// object, an array of objects, or nothing when no device matches.
inline constexpr std::string_view kEnumerationScript =
    "\n"
    "$devices = Get-PnpDevice -PresentOnly | Where-Object {\n"
    "    $_.InstanceId -like 'USB\\VID_*&PID_*\\*' -or\n"
    "    $_.InstanceId -like 'USB\\VID_*&PID_*'\n"
    "} | Select-Object FriendlyName, InstanceId, Class, Status | ConvertTo-Json -Compress\n"
    "Write-Output $devices\n";

}  // namespace varnokt
