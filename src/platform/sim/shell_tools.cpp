// The stand-in's answers to the port, power and driver tools: their
// PowerShell scripts (recognised by the stand-in's own copies), pnputil,
// where, and detached starts of cmd. Scripts that change the
// machine refuse without elevation, as Windows does, and a power cycle or a
// driver reset leaves the device disabled while it pauses.
#include <fmt/format.h>

#include "platform/sim/machine_impl.h"
#include "support/text.h"

namespace varnokt::sim {
namespace {

// The copies are leaked on purpose, as the machine is: a detached thread (the
// hot-plug monitor, a job) may still compare a script with them during exit.
const std::string& kPnpEntriesScript = *new const std::string(
    "Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB\\VID_{:04X}*PID_{:04X}*' } | "
    "Select-Object FriendlyName, Status, InstanceId | Format-List");

// Compared whole, as it has no slots.
const std::string& kPrinterPortsScript = *new const std::string(
    "Get-PrinterPort | Where-Object { $_.Name -like 'USB*' } | Select-Object Name, PrinterHostAddress | "
    "Format-Table -AutoSize | Out-String");

// Unlike the scripts built on kLookup, it uses Get-PnpDevice without -PresentOnly, and the answer
// for it also looks through the phantom entries.
const std::string& kFriendlyNameScript = *new const std::string(
    "Get-PnpDeviceProperty -InstanceId (Get-PnpDevice | Where-Object { $_.InstanceId -like "
    "'USB\\VID_{:04X}*PID_{:04X}*' } | Select-Object -First 1 -ExpandProperty InstanceId) -KeyName "
    "'DEVPKEY_Device_FriendlyName' 2>$null | Select-Object -ExpandProperty Data");

// The lookup line that begins several scripts, each of which is matched as a two-slot template
// with vid first.
const std::string& kLookup = *new const std::string(
    "$dev = Get-PnpDevice -PresentOnly | Where-Object { $_.HardwareId -match 'VID_{:04X}.*PID_{:04X}' } | "
    "Select-Object -First 1\n");

// The two plain slots hold the same 0 or 1.
const std::string& kSelectiveSuspendScript = *new const std::string(kLookup + R"ps(if ($dev) {
    $path = "HKLM:\SYSTEM\CurrentControlSet\Enum\$($dev.InstanceId)\Device Parameters"
    try {
        Set-ItemProperty -LiteralPath $path -Name 'SelectiveSuspendEnabled' -Value {} -Type DWord -ErrorAction Stop
        Write-Output "SelectiveSuspendEnabled set to {} for $($dev.FriendlyName)"
        Write-Output "Reconnect device to apply."
    } catch {
        Write-Output "Setting SelectiveSuspendEnabled failed for $($dev.FriendlyName): $($_.Exception.Message)"
    }
} else { Write-Output "Device not found" })ps");

// Both it and the driver reset are answered by cycle_answer; only the pause and the wording of
// success differ.
const std::string& kPowerCycleScript = *new const std::string(kLookup + R"ps(if ($dev) {
    $disabled = $false
    try {
        Disable-PnpDevice -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop
        $disabled = $true
    } catch { Write-Output "Disable failed for $($dev.FriendlyName): $($_.Exception.Message)" }
    if ($disabled) {
        Start-Sleep -Milliseconds 1000
        try {
            Enable-PnpDevice  -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop
            Write-Output "Power-cycled: $($dev.FriendlyName)"
        } catch { Write-Output "Enable failed for $($dev.FriendlyName), the device was left disabled: $($_.Exception.Message)" }
    }
} else { Write-Output "Device not found" })ps");

// Read-only, so it needs no elevation.
const std::string& kDriverQueryScript = *new const std::string(kLookup + R"ps(if ($dev) {
    $inf = (Get-PnpDeviceProperty -InstanceId $dev.InstanceId -KeyName 'DEVPKEY_Device_DriverInfPath' -ErrorAction SilentlyContinue).Data
    $drv = (Get-PnpDeviceProperty -InstanceId $dev.InstanceId -KeyName 'DEVPKEY_Device_DriverVersion' -ErrorAction SilentlyContinue).Data
    $svc = (Get-PnpDeviceProperty -InstanceId $dev.InstanceId -KeyName 'DEVPKEY_Device_Service' -ErrorAction SilentlyContinue).Data
    Write-Output "INF=$inf"
    Write-Output "DRV=$drv"
    Write-Output "SVC=$svc"
} else {
    Write-Output "INF=not found"
    Write-Output "DRV=unknown"
    Write-Output "SVC=unknown"
})ps");

// Differs from the power cycle in its 500 ms pause, its output lines and its discarded cmdlet
// output.
const std::string& kResetDriverScript = *new const std::string(kLookup + R"ps(if ($dev) {
    $disabled = $false
    try {
        $null = Disable-PnpDevice -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop
        $disabled = $true
    } catch { Write-Output "Disable failed for $($dev.FriendlyName): $($_.Exception.Message)" }
    if ($disabled) {
        Start-Sleep -Milliseconds 500
        try {
            $null = Enable-PnpDevice -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop
            Write-Output "Driver reset triggered for $($dev.FriendlyName)"
        } catch { Write-Output "Enable failed for $($dev.FriendlyName), the device was left disabled: $($_.Exception.Message)" }
    }
} else {
    Write-Output "Device not found"
})ps");

// What Windows says when the tools are refused or fail.
constexpr std::string_view kRegistryRefused = "Requested registry access is not allowed.";
// Given for the disable step when the machine is not elevated.
constexpr std::string_view kPnpRefused = "Access denied";
// Given when a device marked enable_fails cannot be enabled again.
constexpr std::string_view kEnableFailed = "Generic failure";
// Given when a power-cycled device is no longer attached once the pause is over.
constexpr std::string_view kNoSuchDevice = "No matching Win32_PnPEntity objects found.";

// Replaces every "{}" and resumes the search after the inserted text. The "{:04X}" slots do not
// contain "{}", so they are left for match_template: with value "1", "-Value {}" becomes "-Value
// 1".
std::string fill_plain(std::string text, std::string_view value) {
  for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + value.size()))
    text.replace(at, 2, value);
  return text;
}

// The -like pattern the scripts build; "*" allows anything between vid and pid and after pid.
std::string id_pattern(std::uint16_t vid, std::uint16_t pid) {
  return fmt::format("USB\\VID_{:04X}*PID_{:04X}*", vid, pid);
}

// Format-List's shape here: two blank lines first, one between entries, two at the end. Every
// entry whose id matches is listed, not just the first.
std::string pnp_entries_answer(const Machine::Impl& m, std::uint16_t vid, std::uint16_t pid) {
  std::vector<std::string> blocks;
  for (const auto& r : m.pnp)
    if (like(r.entry.instance_id, id_pattern(vid, pid)))
      blocks.push_back(fmt::format("FriendlyName : {}\r\nStatus       : {}\r\nInstanceId   : {}\r\n",
                                   r.entry.friendly_name, live_status(r), r.entry.instance_id));
  if (blocks.empty()) return {};
  return fmt::format("\r\n\r\n{}\r\n\r\n", fmt::join(blocks, "\r\n"));
}

// Only ports whose name is like USB* are kept; none at all gives empty output.
std::string printer_ports_answer(const Machine::Impl& m) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& [name, host] : m.printer_ports)
    if (like(name, "USB*")) rows.push_back({name, host});
  return format_table({"Name", "PrinterHostAddress"}, rows);
}

// Get-PnpDevice without -PresentOnly sees the entries of absent devices too.
std::string friendly_name_answer(const Machine::Impl& m, std::uint16_t vid, std::uint16_t pid) {
  // Present entries are searched before phantoms, and the first match in that order wins. A match
  // with an empty name prints nothing, just as no match does.
  const std::string pattern = id_pattern(vid, pid);
  const PnpEntry* found = nullptr;
  for (const auto& r : m.pnp)
    if (!found && like(r.entry.instance_id, pattern)) found = &r.entry;
  for (const auto& e : m.phantoms)
    if (!found && like(e.instance_id, pattern)) found = &e;
  if (!found || found->friendly_name.empty()) return {};
  return found->friendly_name + "\r\n";
}

std::string driver_query_answer(const Machine::Impl& m, std::uint16_t vid, std::uint16_t pid) {
  const PnpRecord* r = lookup_device(m, vid, pid);
  if (!r) return "INF=not found\r\nDRV=unknown\r\nSVC=unknown\r\n";
  // An entry no device owns has no driver properties, so the three values print empty.
  if (!r->owner) return "INF=\r\nDRV=\r\nSVC=\r\n";
  const Device& d = *r->owner;
  return fmt::format("INF={}\r\nDRV={}\r\nSVC={}\r\n", d.inf, d.driver_version, d.service);
}

// Walks the attached devices, so a device that has been detached is not found. The non-const
// pointer it gives lets callers change the device.
Device* device_by_instance(const Machine::Impl& m, const std::string& instance_id) {
  for (const auto& placed : m.all_devices())
    if (placed.device->instance_id == instance_id) return placed.device.get();
  return nullptr;
}

// The attached device an entry belongs to, to change it.
Device* owner_of(const Machine::Impl& m, const PnpRecord& r) {
  // Reaches the device through the hub walk by instance id, because owner is const and may be a
  // device that is no longer attached.
  return r.owner ? device_by_instance(m, r.owner->instance_id) : nullptr;
}

// Without elevation the change is refused. An entry with no attached owner still reports success
// but changes nothing. The value is stored as "0" or "1" and is what the power-status answer then
// shows as SELSUSP.
std::string selective_suspend_answer(Machine::Impl& m, std::uint16_t vid, std::uint16_t pid, int value) {
  const PnpRecord* r = lookup_device(m, vid, pid);
  if (!r) return "Device not found\r\n";
  const std::string& name = r->entry.friendly_name;
  if (!m.elevated)
    return fmt::format("Setting SelectiveSuspendEnabled failed for {}: {}\r\n", name, kRegistryRefused);
  if (Device* d = owner_of(m, *r)) d->selective_suspend = std::to_string(value);
  return fmt::format("SelectiveSuspendEnabled set to {} for {}\r\nReconnect device to apply.\r\n", value, name);
}

// Disable, pause, enable: the power cycle and the driver reset. The device
// stays listed while disabled, so the hot-plug monitor sees no change.
StandInAnswer cycle_answer(Machine::Impl& m, std::uint16_t vid, std::uint16_t pid, std::chrono::milliseconds pause,
                           std::string_view success) {
  // The entry pointer is used only before the pause; the continuation carries copies of the id and
  // the name, because the list may change while the machine is unlocked.
  const PnpRecord* r = lookup_device(m, vid, pid);
  if (!r) return output(m, "Device not found\r\n");
  const std::string name = r->entry.friendly_name;
  if (!m.elevated) return output(m, fmt::format("Disable failed for {}: {}\r\n", name, kPnpRefused));
  Device* owner = owner_of(m, *r);
  const std::string id = owner ? owner->instance_id : std::string{};
  // The disable takes effect at once, under the lock, so a status query made during the pause
  // shows Error.
  if (owner) owner->disabled = true;
  const std::string done = std::string(success) + name + "\r\n";
  return StandInAnswer(pause, [id, name, done](Machine::Impl& mm) -> StandInAnswer {
    Device* d = id.empty() ? nullptr : device_by_instance(mm, id);
    const auto left_disabled = [&](std::string_view why) {
      return output(mm, fmt::format("Enable failed for {}, the device was left disabled: {}\r\n", name, why));
    };
    // An owned device whose id is no longer attached after the pause is reported as left disabled.
    if (!id.empty() && !d) return left_disabled(kNoSuchDevice);
    if (d && d->enable_fails) return left_disabled(kEnableFailed);
    // An entry with no owner (empty id) skips the enable and still reports success.
    if (d) d->disabled = false;
    return output(mm, done);
  });
}

// Standard output goes through output and its code-page rule; standard error is copied as raw
// bytes.
platform::RunResult exited(Machine::Impl& m, const std::string& out, const std::string& err, std::uint32_t code) {
  platform::RunResult r = output(m, out);
  r.output->err.assign(err.begin(), err.end());
  r.output->exit_code = code;
  return r;
}

// The lower-cased last path component, the key start_errors uses:
// "C:\Windows\System32\PNPUTIL.EXE" gives "pnputil.exe".
std::string file_name_of(const std::string& path) {
  const auto at = path.find_last_of('\\');
  return ascii_lower(at == std::string::npos ? path : path.substr(at + 1));
}

// where: the folder it was started in first, then the PATH.
platform::RunResult where_answer(Machine::Impl& m, const std::string& pattern, const std::string& folder) {
  std::string out;
  // With no folder given, the current folder is used, so the pattern "tool.exe" is looked for as
  // "C:\Program Files\Varnokt\tool.exe".
  const std::string here = (folder.empty() ? m.current_folder : folder) + "\\" + pattern;
  if (known_file(m, here)) out += here + "\r\n";
  for (const auto& match : m.where_matches) out += match + "\r\n";
  // Nothing found gives exit code 1, with the message on standard error only.
  if (out.empty()) return exited(m, {}, "INFO: Could not find files for the given pattern(s).\r\n", 1);
  return exited(m, out, {}, 0);
}

platform::RunResult pnputil_answer(Machine::Impl& m) {
  // A set exit code wins; otherwise the scan succeeds only when the machine is elevated and is
  // refused with access denied when it is not.
  const std::uint32_t code = m.pnputil_exit_code.value_or(m.elevated ? 0u : platform::kErrorAccessDenied);
  std::string out = "Microsoft PnP Utility\r\n\r\nScanning for device hardware changes...\r\n";
  out += code == 0 ? "Scan complete.\r\n" : "Failed to scan for device hardware changes.\r\n";
  return exited(m, out, {}, code);
}

std::optional<std::uint32_t> start_error(const Machine::Impl& m, const std::string& program) {
  auto it = m.start_errors.find(file_name_of(program));
  // A recorded code of 0 counts as no error.
  if (it == m.start_errors.end() || it->second == 0) return std::nullopt;
  return it->second;
}

// Only the copy in System32 counts, compared without regard to case.
bool is_system_program(const std::string& program, std::string_view name) {
  return same_path(program, "C:\\Windows\\System32\\" + std::string(name));
}

std::optional<platform::RunResult> override_for(const Machine::Impl& m, Script s) {
  auto it = m.script_outputs.find(s);
  if (it == m.script_outputs.end()) return std::nullopt;
  return platform::RunResult{platform::CapturedOutput{it->second, {}}, {0}};
}

}  // namespace

const std::string* tool_script_text(Script s) {
  switch (s) {
    case Script::PnpEntries: return &kPnpEntriesScript;
    case Script::PrinterPorts: return &kPrinterPortsScript;
    case Script::FriendlyName: return &kFriendlyNameScript;
    case Script::SelectiveSuspend: return &kSelectiveSuspendScript;
    case Script::PowerCycle: return &kPowerCycleScript;
    case Script::DriverQuery: return &kDriverQueryScript;
    case Script::ResetDriver: return &kResetDriverScript;
    default: return nullptr;
  }
}

// The portless printer script is compared whole. The slotted ones are tried in order, and an
// override is used only once its template has matched.
std::optional<StandInAnswer> answer_tool_command(Machine::Impl& m, const std::string& script) {
  if (script == kPrinterPortsScript) {
    if (auto o = override_for(m, Script::PrinterPorts)) return *o;
    return output(m, printer_ports_answer(m));
  }
  struct Slotted {
    Script script;
    const std::string& text;
  };
  for (const Slotted& t : {Slotted{Script::PnpEntries, kPnpEntriesScript},
                           Slotted{Script::FriendlyName, kFriendlyNameScript},
                           Slotted{Script::PowerCycle, kPowerCycleScript},
                           Slotted{Script::DriverQuery, kDriverQueryScript},
                           Slotted{Script::ResetDriver, kResetDriverScript}}) {
    const auto ids = match_template(script, t.text);
    if (!ids) continue;
    if (auto o = override_for(m, t.script)) return *o;
    const std::uint16_t vid = (*ids)[0], pid = (*ids)[1];
    switch (t.script) {
      case Script::PnpEntries: return output(m, pnp_entries_answer(m, vid, pid));
      case Script::FriendlyName: return output(m, friendly_name_answer(m, vid, pid));
      case Script::DriverQuery: return output(m, driver_query_answer(m, vid, pid));
      case Script::PowerCycle:
        return cycle_answer(m, vid, pid, std::chrono::milliseconds(1000), "Power-cycled: ");
      case Script::ResetDriver:
        return cycle_answer(m, vid, pid, std::chrono::milliseconds(500), "Driver reset triggered for ");
      default: break;
    }
  }
  // The selective-suspend template is tried with 0 and then with 1 filled in, so any other value
  // never matches and falls through to nullopt.
  for (int value : {0, 1}) {
    const auto ids = match_template(script, fill_plain(kSelectiveSuspendScript, std::to_string(value)));
    if (!ids) continue;
    if (auto o = override_for(m, Script::SelectiveSuspend)) return *o;
    return output(m, selective_suspend_answer(m, (*ids)[0], (*ids)[1], value));
  }
  // Not a tool script; the caller records it as unrecognised.
  return std::nullopt;
}

std::optional<StandInAnswer> answer_tool_program(Machine::Impl& m, const std::string& program,
                                                 const std::vector<std::string>& args, const std::string& folder) {
  const bool pnputil = is_system_program(program, "pnputil.exe");
  const bool where = is_system_program(program, "where.exe");
  if (!pnputil && !where) return std::nullopt;
  // A start error applies before the arguments are looked at, and the start then fails with no
  // output.
  if (auto code = start_error(m, program)) return platform::RunResult{std::nullopt, {*code}};
  // Each tool answers only when it gets exactly one argument; any other argument list is recorded
  // as unrecognised.
  if (pnputil && args.size() == 2 && args[1] == "/scan-devices") return pnputil_answer(m);
  if (where && args.size() == 2) return where_answer(m, args[1], folder);
  m.unrecognised.push_back("command line: " + program);
  return silent();
}

std::uint32_t detached_start_result(Machine::Impl& m, const std::string& program) {
  if (auto code = start_error(m, program)) return *code;
  // cmd.exe in System32 or a known file starts; anything else fails as file not found.
  if (is_system_program(program, "cmd.exe") || known_file(m, program)) return 0;
  return platform::kErrorFileNotFound;
}

}  // namespace varnokt::sim
