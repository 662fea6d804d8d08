#pragma once
// The Compare tab: two pickers and the field-by-field table.

#include <cstddef>
#include <optional>
#include <vector>

#include "usb/classes/device_info.h"

namespace varnokt {

// The picks index `devices`; a click on a picker's row changes its pick.
void draw_compare_tab(const std::vector<DeviceInfo>& devices, std::optional<std::size_t>& pick_a,
                      std::optional<std::size_t>& pick_b);

}  // namespace varnokt
