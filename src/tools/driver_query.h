#pragma once
// The driver bound to a device, as the Zadig tab shows it, and whether it
// leaves the device to WinUSB.

#include <optional>
#include <string>
#include <string_view>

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
