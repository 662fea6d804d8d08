/*
 * Looks up the device and opens its interface. It then logs a control-request sweep with its hit
 * count, followed by an endpoint drain, and closes the handle. A missing device or a failed open
 * ends the job after one line.
 */
#include "tools/auto_discover.h"

#include <fmt/format.h>

#include "probe/generic.h"
#include "usb/enumerate/find_device.h"
#include "usb/winusb/winusb.h"

namespace varnokt {

void auto_discover(std::uint16_t vid, std::uint16_t pid, const LogSink& log) {
  const std::optional<UsbDevice> device = find_device(vid, pid);
  if (!device) {
    // This is the lookup's own error text, with the "Error: " prefix that the bandwidth tool
    // leaves off.
    log(fmt::format("Error: {}", device_not_found_error(vid, pid).message));
    return;
  }
  Result<WinUsbHandle> handle = open_device_interface(*device);
  if (!handle) {
    log(fmt::format("  Cannot open: {}", handle.error().message));
    return;
  }
  log("=== Auto-Discover: Control Transfer Sweep ===");
  const std::size_t hits = sweep_control_requests(*handle, DISCOVER_CONTROL_REQUESTS, kDiscoverTimeoutS, log);
  log(fmt::format("  {} control transfer(s) returned data", hits));
  log("");
  log("=== Auto-Discover: Endpoint Drain ===");
  drain_endpoints(*handle, *device, log);
  close_device_interface(*handle);
}

}  // namespace varnokt
