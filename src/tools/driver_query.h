#pragma once
// The driver bound to a device, as the Zadig tab shows it, and whether it
// leaves the device to WinUSB.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/shared_log.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

struct DriverQueryResult {
  std::string service = "unknown";
  std::string version = "unknown";
  std::string inf = "unknown";
  std::optional<std::string> zadig_path;
  bool needs_winusb = false;
  bool zadig_found = false;
};

// True when the lower-cased service names a class driver that keeps the
// device from WinUSB; WinUSB-compatible services and unknown ones do not.
bool needs_winusb(std::string_view service);

// The query script and its parse: "INF=", "DRV=" and "SVC=" lines (exact,
// case-sensitive, the rest trimmed, a later line winning); Zadig is left
// to the caller.
std::string driver_query_script(std::uint16_t vid, std::uint16_t pid);
DriverQueryResult parse_driver_output(std::string_view output);

struct DriverQuery {
  DriverQueryResult result;
  std::optional<std::string> start_error;  // "Error: {}" when PowerShell could not start
};

// Runs the script and looks for Zadig, on the calling thread.
DriverQuery run_driver_query(std::uint16_t vid, std::uint16_t pid);

// Disables the device, waits half a second and enables it again. A disable
// that fails stops there; an enable that fails says the device was left
// disabled. The worker logs the whole output as one entry.
std::string reset_driver_script(std::uint16_t vid, std::uint16_t pid);
void reset_driver(const LogSink& sink, std::uint16_t vid, std::uint16_t pid);

struct VerdictLine {
  std::string_view text;
  Rgb color;
};

// The verdict under the driver rows. An unknown or empty service claims
// neither access nor its lack: the query did not find the driver.
VerdictLine driver_verdict(const DriverQueryResult& r);

// The result rows: "Service", "Version" and "INF" in a two-column grid.
void draw_driver_info_grid(const DriverQueryResult& r);

}  // namespace varnokt
