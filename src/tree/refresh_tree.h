#pragma once
// The Tree tab's "Refresh Tree" rule: rebuild the selected device's tree
// alone from a fresh enumeration, leaving every other entry, the device
// summaries and the selection as they are.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "tree/descriptor_tree.h"
#include "usb/classes/device_info.h"
#include "usb/device/usb_device.h"

namespace varnokt {

using Enumerator = std::function<std::vector<UsbDevice>()>;

// With a selection that names an entry of `devices`, runs `enumerate` once
// and takes the first record whose VID and PID equal that entry's; when
// there is one and `selected` is within `trees`, replaces trees[selected]
// with its tree and returns true. Otherwise (no selection, no match, an empty
// enumeration, an index past `trees`) nothing changes and the result is false.
bool refresh_selected_tree(std::vector<DeviceTree>& trees, const std::vector<DeviceInfo>& devices,
                           std::optional<std::size_t> selected, const Enumerator& enumerate);

}  // namespace varnokt
