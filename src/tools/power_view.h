#pragma once
// The Power tab's status rows.

#include "tools/power_status.h"

namespace varnokt {

// A two-column grid: "Device Status" and "Selective Suspend".
void draw_power_status_grid(const PowerStateResult& r);

}  // namespace varnokt
