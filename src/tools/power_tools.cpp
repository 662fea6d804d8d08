#include "tools/power_tools.h"

#include "system/powershell.h"

namespace varnokt {
namespace {

// Both "{}" hold the same 1 or 0. The registry is written by -LiteralPath:
// an instance id may hold [ ] * ?.
constexpr std::string_view kSelectiveSuspendBody = R"ps(
if ($dev) {
    $path = "HKLM:\SYSTEM\CurrentControlSet\Enum\$($dev.InstanceId)\Device Parameters"
    try {
        Set-ItemProperty -LiteralPath $path -Name 'SelectiveSuspendEnabled' -Value {} -Type DWord -ErrorAction Stop
        Write-Output "SelectiveSuspendEnabled set to {} for $($dev.FriendlyName)"
        Write-Output "Reconnect device to apply."
    } catch {
        Write-Output "Setting SelectiveSuspendEnabled failed for $($dev.FriendlyName): $($_.Exception.Message)"
    }
} else { Write-Output "Device not found" })ps";

// A disable that fails stops the cycle; an enable that fails says the
// device was left disabled.
constexpr std::string_view kPowerCycleBody = R"ps(
if ($dev) {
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
} else { Write-Output "Device not found" })ps";

// Built by appending into a fresh string: replacing in place makes GCC 12
// at -O3 warn of an overlapping copy that cannot happen.
std::string fill_plain(std::string_view text, std::string_view value) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", from)) {
    out.append(text.substr(from, at - from)).append(value);
    from = at + 2;
  }
  return out.append(text.substr(from));
}

}  // namespace

std::string selective_suspend_script(std::uint16_t vid, std::uint16_t pid, bool enable) {
  return device_lookup(vid, pid) + fill_plain(kSelectiveSuspendBody, enable ? "1" : "0");
}

std::string power_cycle_script(std::uint16_t vid, std::uint16_t pid) {
  return device_lookup(vid, pid) + std::string(kPowerCycleBody);
}

void set_selective_suspend(const LogSink& sink, std::uint16_t vid, std::uint16_t pid, bool enable) {
  sink(run_powershell(selective_suspend_script(vid, pid, enable)));
}

void power_cycle(const LogSink& sink, std::uint16_t vid, std::uint16_t pid) {
  sink(run_powershell(power_cycle_script(vid, pid)));
}

}  // namespace varnokt
