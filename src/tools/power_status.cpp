/*
 * Builds, runs and parses the Power tab's status script. The script is device_lookup's text
 * followed by a body that reads `$dev`. The body never sets `$dev`, so the lookup part before it
 * has to. The body prints a `STATUS=` line with the PnP status or "not found", and for a found
 * device a `SELSUSP=` line with the registry value or "not set". parse_power_output scans every
 * line for those keys, so their order and any other output do not matter.
 */
#include "tools/power_status.h"

#include <fmt/format.h>

#include "support/text.h"
#include "system/powershell.h"

namespace varnokt {
namespace {

constexpr std::string_view kPowerStatusBody =
    "\nif ($dev) {\n"
    "    Write-Output \"STATUS=$($dev.Status)\"\n"
    "    $path = \"HKLM:\\SYSTEM\\CurrentControlSet\\Enum\\$($dev.InstanceId)\\Device Parameters\"\n"
    "    $val = (Get-ItemProperty -LiteralPath $path -Name 'SelectiveSuspendEnabled' -ErrorAction "
    "SilentlyContinue).SelectiveSuspendEnabled\n"
    "    if ($null -ne $val) { Write-Output \"SELSUSP=$val\" } else { Write-Output \"SELSUSP=not set\" }\n"
    "} else { Write-Output \"STATUS=not found\" }";

}  // namespace

std::string power_status_script(std::uint16_t vid, std::uint16_t pid) {
  return device_lookup(vid, pid) + std::string(kPowerStatusBody);
}

PowerStateResult parse_power_output(std::string_view output) {
  PowerStateResult r;
  std::size_t pos = 0;
  // `<=` lets a last line with no LF be read. Output ending in LF gets one extra pass over an
  // empty line, which matches nothing. Empty output leaves the defaults "Unknown" and off.
  while (pos <= output.size()) {
    std::size_t end = output.find('\n', pos);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(pos, end - pos);
    // Drops the CR of PowerShell's CRLF line ends before the keys are tested.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // 7 is the length of "STATUS=". For example, "STATUS= OK " gives "OK". A later STATUS line
    // overwrites an earlier one.
    if (line.starts_with("STATUS=")) r.status = trim(line.substr(7));
    // A substring test: "SELSUSP=10" counts as on, like any value starting with 1.
    if (line.find("SELSUSP=1") != std::string_view::npos) r.selective_suspend = true;
    // After the last line, end equals the size, so pos passes it and the loop stops.
    pos = end + 1;
  }
  return r;
}

PowerQuery query_power_state(std::uint16_t vid, std::uint16_t pid) {
  auto out = try_run_powershell(power_status_script(vid, pid));
  if (!out) {
    const std::string line = fmt::format("Error: {}", out.error().message);
    // The error line holds neither key, so the result keeps its defaults while start_error carries
    // the text.
    return {parse_power_output(line), line};
  }
  return {parse_power_output(*out), std::nullopt};
}

}  // namespace varnokt
