/*
 * Runs the Port tab's query as a sequence of independent PowerShell steps, then a Plug and Play
 * rescan. The three query strings are built by filling their `{:04X}` slots with vid and then pid.
 * run_port_query runs them in a fixed order: present PnP entries, USB printer ports, then the
 * friendly name. Each step goes through run_step, so a PowerShell that cannot start costs that
 * step one error line and the next step still runs. The step results are shown differently. PnP
 * entries keep every line, blank ones included. Printer ports keep only lines with text. The
 * friendly name is trimmed and shown only when something is left. rescan always runs last,
 * whatever the queries gave.
 */
#include "tools/port_query.h"

#include <fmt/format.h>

#include "support/text.h"
#include "system/command_line.h"
#include "system/powershell.h"

namespace varnokt {
namespace {

// In the C++ literal `\\` is one backslash in the script. The `*` between the VID and PID lets any
// text sit between the two ids.
constexpr std::string_view kPnpEntryQuery =
    "Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB\\VID_{:04X}*PID_{:04X}*' } | "
    "Select-Object FriendlyName, Status, InstanceId | Format-List";

// Out-String pads the table with blank lines; those are filtered when the result is logged.
constexpr std::string_view kPrinterPortQuery =
    "Get-PrinterPort | Where-Object { $_.Name -like 'USB*' } | Select-Object Name, PrinterHostAddress | "
    "Format-Table -AutoSize | Out-String";

// Its Get-PnpDevice sees absent devices too; 2>$null also covers an
// -InstanceId that receives nothing.
constexpr std::string_view kFriendlyNameQuery =
    "Get-PnpDeviceProperty -InstanceId (Get-PnpDevice | Where-Object { $_.InstanceId -like "
    "'USB\\VID_{:04X}*PID_{:04X}*' } | Select-Object -First 1 -ExpandProperty InstanceId) -KeyName "
    "'DEVPKEY_Device_FriendlyName' 2>$null | Select-Object -ExpandProperty Data";

// Tells a step that matched nothing, whose output is empty or only white space, from one that
// printed something.
bool holds_text(std::string_view s) { return !trim(s).empty(); }

// One step's output, or its one error line when PowerShell did not start.
std::optional<std::string> run_step(const LogSink& sink, const std::string& script) {
  // The output is kept as returned, so the blank lines that frame Format-List blocks reach the
  // log.
  auto out = run_powershell_untrimmed(script);
  if (out) return std::move(*out);
  sink(fmt::format("  Error: {}", out.error().message));
  return std::nullopt;
}

void rescan(const LogSink& sink) {
  // Three outcomes each log one line: pnputil could not start, it exited with a nonzero code, or
  // it succeeded.
  const auto scan = run_system_program(SystemProgram::PnpUtil, {u"/scan-devices"});
  if (!scan)
    sink(fmt::format("  PnP re-scan failed: {}", scan.error().message));
  else if (scan->exit_code != 0)
    sink(fmt::format("  PnP re-scan failed: pnputil exited with code {}", scan->exit_code));
  else
    sink("  PnP re-scan triggered");
}

}  // namespace

std::string pnp_entry_query(std::uint16_t vid, std::uint16_t pid) { return fill_hex4(kPnpEntryQuery, {vid, pid}); }
std::string printer_port_query() { return std::string(kPrinterPortQuery); }
std::string friendly_name_query(std::uint16_t vid, std::uint16_t pid) {
  return fill_hex4(kFriendlyNameQuery, {vid, pid});
}

void run_port_query(const LogSink& sink, std::uint16_t vid, std::uint16_t pid) {
  // For example, vid 0x1A2B and pid 0x0C are shown as "1A2B:000C".
  sink(fmt::format("  Querying port for {:04X}:{:04X}", vid, pid));

  if (auto entries = run_step(sink, pnp_entry_query(vid, pid))) {
    // An empty match gets its own "not found" line. The printer-port step instead logs nothing at
    // all when empty.
    if (!holds_text(*entries)) {
      sink("  Device not found in PnP device list");
    } else {
      // Format-List frames its blocks with empty lines; they are kept.
      sink("  Device found in PnP:");
      for (std::string_view line : split_lines(*entries)) sink(fmt::format("    {}", line));
    }
  }

  // A failed start has already been logged by run_step. A blank result adds no header either.
  if (auto ports = run_step(sink, printer_port_query()); ports && holds_text(*ports)) {
    sink("  USB Printer ports:");
    for (std::string_view line : split_lines(*ports))
      if (holds_text(line)) sink(fmt::format("    {}", line));
  }

  if (auto name = run_step(sink, friendly_name_query(vid, pid))) {
    // A missing or blank name logs nothing.
    const std::string trimmed = trim(*name);
    if (!trimmed.empty()) sink(fmt::format("  Friendly name: {}", trimmed));
  }

  rescan(sink);
}

}  // namespace varnokt
