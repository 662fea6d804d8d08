#pragma once
// The WMI tab's list of table lines.

#include <string>
#include <vector>

namespace varnokt {

void draw_wmi_list(const std::vector<std::string>& lines);

}  // namespace varnokt
