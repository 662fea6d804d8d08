/*
 * Produces the WMI tab's lines. The script is run from a file by run_powershell_file. Its raw
 * output is decoded with utf8_lossy and kept only as lines that hold text. A failed run returns an
 * empty list, the same as output with nothing in it.
 */
#include "tools/wmi.h"

#include "support/text.h"
#include "system/powershell_file.h"

namespace varnokt {

std::string_view wmi_script() {
  return "\n"
         "Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB*' } |\n"
         "    Select-Object FriendlyName, Status, InstanceId |\n"
         "    Format-Table -AutoSize | Out-String\n";
}

std::vector<std::string> non_empty_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // `<` rather than `<=`: a trailing LF adds no empty line, and empty text gives an empty list.
  while (pos < text.size()) {
    const std::size_t feed = text.find('\n', pos);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(pos, end - pos);
    // Only a CR that ends a CRLF pair goes; a last CR without LF is text.
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    // Lines are stored untrimmed, so the table's column alignment stays as PowerShell printed it.
    if (!trim(line).empty()) lines.emplace_back(line);
    pos = end + 1;
  }
  return lines;
}

std::vector<std::string> refresh_wmi() {
  const auto run = run_powershell_file("varnokt_wmi.ps1", wmi_script());
  if (!run) return {};
  return non_empty_lines(utf8_lossy(run->out));
}

}  // namespace varnokt
