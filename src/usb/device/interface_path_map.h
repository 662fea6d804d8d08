#pragma once
// The WinUSB device-interface path of each device, by VID, PID and serial,
// built from SetupAPI's list of USB device interfaces.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnokt {

// Keys are "VID:PID:SERIAL" or "VID:PID:" (VID and PID as four upper-case
// characters, the serial in upper case); values are paths as SetupAPI gave
// them.
using InterfacePathMap = std::unordered_map<std::string, std::string>;

InterfacePathMap build_interface_path_map(const std::vector<std::string>& paths);

// The path of a device: under its serial key when it has a serial and that
// key is present, else under its VID:PID key.
std::optional<std::string> find_interface_path(const InterfacePathMap& map, std::uint16_t vid, std::uint16_t pid,
                                               const std::optional<std::string>& serial);

}  // namespace varnokt
