#pragma once
// The recursive walk of one hub through the hub driver: a record for every
// device reached below it, without opening any device.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "usb/device/interface_path_map.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// Hubs walked along one chain, the root hub included. Real trees are at most
// seven deep; the cap keeps a driver that names ever new hubs from
// recursing without end.
inline constexpr std::size_t kMaxHubLevels = 8;

// The hubs walked in one enumeration, by path in ASCII lower case (Windows
// compares device names without case). A hub that another port or another
// controller names again is not walked again: a driver that reports a loop
// would otherwise make the walk grow without end.
using WalkedHubs = std::set<std::string>;

// Appends one record per device below the hub at `hub_path`, the devices
// below a downstream hub before that hub's own record; nothing when the hub
// is in `walked` already, which it joins. `chain` is the port chain of the
// hub itself: the controller position, then the ports from the root hub
// down. Failures only leave devices out or records incomplete.
void walk_hub(const std::string& hub_path, const std::vector<std::uint32_t>& chain, const InterfacePathMap& paths,
              WalkedHubs& walked, std::vector<UsbDevice>& out);

}  // namespace varnokt
