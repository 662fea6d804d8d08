/*
 * Runs a whole new enumeration on every call, then moves the first record matching both VID and
 * PID out of the local list.
 */
#include "usb/enumerate/find_device.h"

#include <algorithm>

#include "usb/enumerate/enumerate.h"

namespace varnokt {

std::optional<UsbDevice> find_device(std::uint16_t vid, std::uint16_t pid) {
  std::vector<UsbDevice> devices = enumerate_devices();
  const auto match = std::ranges::find_if(devices, [&](const UsbDevice& d) { return d.vid == vid && d.pid == pid; });
  if (match == devices.end()) return std::nullopt;
  return std::move(*match);
}

}  // namespace varnokt
