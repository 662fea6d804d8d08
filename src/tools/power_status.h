#pragma once
// The Power tab's status query: the device's Plug and Play status and its
// SelectiveSuspendEnabled registry value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnokt {

struct PowerStateResult {
  std::string status = "Unknown";
  bool selective_suspend = false;
  friend bool operator==(const PowerStateResult&, const PowerStateResult&) = default;
};

// The script with VID and PID filled in. The registry key is read with
// -LiteralPath: an instance id may carry a serial with [ ] * ? in it.
std::string power_status_script(std::uint16_t vid, std::uint16_t pid);

PowerStateResult parse_power_output(std::string_view output);

struct PowerQuery {
  PowerStateResult result;
  std::optional<std::string> start_error;  // "Error: {}" when PowerShell could not start
};

// Runs the script on the calling thread; never fails.
PowerQuery query_power_state(std::uint16_t vid, std::uint16_t pid);

}  // namespace varnokt
