#pragma once
// The recursive walk of one hub through the hub driver: a record for every
// device reached below it, without opening any device.

#include <cstdint>
#include <string>
#include <vector>

#include "usb/enumerate/interface_path_map.h"
#include "usb/enumerate/usb_device.h"

namespace varnokt {

// Hubs walked along one chain, the root hub included. Real trees are at most
// seven deep; the cap keeps a driver that reports a loop from recursing
// forever.
inline constexpr std::size_t kMaxHubLevels = 8;

// Appends one record per device below the hub at `hub_path`, the devices
// below a downstream hub before that hub's own record. `chain` is the port
// chain of the hub itself: the controller position, then the ports from the
// root hub down. Failures only leave devices out or records incomplete.
void walk_hub(const std::string& hub_path, const std::vector<std::uint32_t>& chain, const InterfacePathMap& paths,
              std::vector<UsbDevice>& out);

}  // namespace varnokt
