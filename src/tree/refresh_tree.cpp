/*
 * Rebuilds one device's descriptor tree in place from a fresh enumeration, tying the selected
 * summary to a new record by VID and PID.
 */
#include "tree/refresh_tree.h"

#include <algorithm>

namespace varnokt {

bool refresh_selected_tree(std::vector<DeviceTree>& trees, const std::vector<DeviceInfo>& devices,
                           std::optional<std::size_t> selected, const Enumerator& enumerate) {
  if (!selected || *selected >= devices.size() || !enumerate) return false;
  const DeviceInfo& device = devices[*selected];
  const std::vector<UsbDevice> fresh = enumerate();
  const auto match = std::ranges::find_if(
      fresh, [&device](const UsbDevice& d) { return d.vid == device.vid && d.pid == device.pid; });
  // trees is bounds-checked only after enumerate has already run, so a short trees vector still
  // costs one enumeration.
  if (match == fresh.end() || *selected >= trees.size()) return false;
  trees[*selected] = build_descriptor_tree(*match);
  return true;
}

}  // namespace varnokt
