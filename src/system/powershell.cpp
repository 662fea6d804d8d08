/*
 * Runs PowerShell scripts passed inline on the command line, and fills the VID and PID into the
 * lookup line that device scripts begin with. run_powershell_untrimmed does the run.
 * try_run_powershell trims its output, and run_powershell folds a failed start into the returned
 * text.
 */
#include "system/powershell.h"

#include <fmt/format.h>

#include "support/text.h"
#include "system/command_line.h"

namespace varnokt {

constexpr std::string_view kDeviceLookup =
    "$dev = Get-PnpDevice -PresentOnly | Where-Object { $_.HardwareId -match 'VID_{:04X}.*PID_{:04X}' } | "
    "Select-Object -First 1";

std::string fill_hex4(std::string_view script_template, std::initializer_list<std::uint16_t> values) {
  constexpr std::string_view kSlot = "{:04X}";
  std::string out;
  auto next = values.begin();
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = script_template.find(kSlot, pos);
    // The loop stops at whichever runs out first: slots or values. Slots past the last value stay
    // as literal "{:04X}", and extra values are dropped.
    if (at == std::string_view::npos || next == values.end()) break;
    out.append(script_template.substr(pos, at - pos));
    // Example: 0x4b3 is written as 04B3.
    out += fmt::format("{:04X}", *next++);
    pos = at + kSlot.size();
  }
  out.append(script_template.substr(pos));
  return out;
}

std::string device_lookup(std::uint16_t vid, std::uint16_t pid) { return fill_hex4(kDeviceLookup, {vid, pid}); }

Result<std::string> run_powershell_untrimmed(std::string_view script) {
  auto run = run_system_program(SystemProgram::PowerShell,
                                {u"-NoProfile", u"-NonInteractive", u"-Command", utf8_to_utf16(script)});
  if (!run) return std::unexpected(run.error());
  return utf8_lossy(run->out);
}

Result<std::string> try_run_powershell(std::string_view script) {
  auto out = run_powershell_untrimmed(script);
  if (!out) return std::unexpected(out.error());
  return trim(*out);
}

std::string run_powershell(std::string_view script) {
  auto out = try_run_powershell(script);
  return out ? std::move(*out) : fmt::format("Error: {}", out.error().message);
}

}  // namespace varnokt
