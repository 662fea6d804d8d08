#pragma once
// The WMI tab's table: every present Plug and Play device whose instance id
// begins with USB, as PowerShell's table formatter prints it.

#include <string>
#include <string_view>
#include <vector>

namespace varnokt {

// The script file's text: 169 bytes, an empty first line, LF line ends.
std::string_view wmi_script();

// The lines that hold more than white space, unchanged; a CR before LF is
// dropped, a final CR that no LF follows is kept.
std::vector<std::string> non_empty_lines(std::string_view text);

// Runs the script from a temporary file; an empty list stands for every failure.
std::vector<std::string> refresh_wmi();

}  // namespace varnokt
