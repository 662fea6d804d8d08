/*
 * Queries and resets the driver bound to a device through PowerShell, and turns the answer into
 * the Zadig tab's verdict and info grid. Both scripts are the device_lookup line that sets $dev
 * followed by a fixed body. The query prints INF=, DRV= and SVC= lines, which parse_driver_output
 * reads back. The service name then decides needs_winusb and the verdict, and run_driver_query
 * adds where Zadig was found.
 */
#include "tools/driver_query.h"

#include <array>

#include "support/text.h"
#include "system/powershell.h"
#include "tools/zadig.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// All three lines are printed even when no device matches. That SVC=unknown reaches driver_verdict
// as an unknown driver.
constexpr std::string_view kDriverQueryBody = R"ps(
if ($dev) {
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
})ps";

// Enable is only tried after a disable that succeeded, so a failed disable never leaves the device
// disabled by this script.
constexpr std::string_view kResetDriverBody = R"ps(
if ($dev) {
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
})ps";

constexpr std::array<std::string_view, 4> kWinUsbCompatibleServices{"winusb", "libusbk", "libusb0", "usbdk"};
constexpr std::array<std::string_view, 10> kClassDriverServices{"usbprint", "usbscan", "usbser", "hidusbf", "kbdhid",
                                                                "mouhid",   "usbhub",  "usbhub3", "usbaudio", "wudfrd"};

// This is a plain substring search, so "usbhub" also matches "usbhub3" or any longer name that
// contains it.
bool contains_any(std::string_view text, auto fragments) {
  for (auto f : fragments)
    if (text.find(f) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool needs_winusb(std::string_view service) {
  const std::string s = unicode_lower(service);
  // Compatible names are checked first and win over class-driver fragments. A name in neither
  // list, the empty one included, gives false.
  if (contains_any(s, kWinUsbCompatibleServices)) return false;
  return contains_any(s, kClassDriverServices);
}

std::string driver_query_script(std::uint16_t vid, std::uint16_t pid) {
  return device_lookup(vid, pid) + std::string(kDriverQueryBody);
}

DriverQueryResult parse_driver_output(std::string_view output) {
  DriverQueryResult r;
  for (std::string_view line : split_lines(output)) {
    // A shorter line cannot hold a key with its "=", so it is skipped; "INF=" alone sets an empty
    // value.
    if (line.size() < 4) continue;
    std::string* field = line.starts_with("INF=")   ? &r.inf
                         : line.starts_with("DRV=") ? &r.version
                         : line.starts_with("SVC=") ? &r.service
                                                    : nullptr;
    // A field without a line of its own keeps its "unknown" default.
    if (field) *field = trim(line.substr(4));
  }
  r.needs_winusb = needs_winusb(r.service);
  return r;
}

DriverQuery run_driver_query(std::uint16_t vid, std::uint16_t pid) {
  DriverQuery q;
  auto out = run_powershell_untrimmed(driver_query_script(vid, pid));
  // A failed start still yields a full result: the empty output parses to the defaults, and the
  // Zadig search still runs.
  if (!out) q.start_error = fmt::format("Error: {}", out.error().message);
  q.result = parse_driver_output(out ? *out : std::string{});
  q.result.zadig_path = find_zadig();
  q.result.zadig_found = q.result.zadig_path.has_value();
  return q;
}

std::string reset_driver_script(std::uint16_t vid, std::uint16_t pid) {
  return device_lookup(vid, pid) + std::string(kResetDriverBody);
}

void reset_driver(const LogSink& sink, std::uint16_t vid, std::uint16_t pid) {
  sink(run_powershell(reset_driver_script(vid, pid)));
}

VerdictLine driver_verdict(const DriverQueryResult& r) {
  const std::string service = trim(r.service);
  // The check runs on the trimmed, lower-cased name, so "Unknown " also counts as unknown.
  if (service.empty() || unicode_lower(service) == "unknown")
    return {"?  Driver unknown — cannot tell whether low-level access is available", palette::kSecondary};
  if (r.needs_winusb) return {"⚠  WinUSB driver needed — low-level access unavailable", palette::kOrange};
  return {"✓  WinUSB or compatible — low-level access enabled", palette::kGreen};
}

void draw_driver_info_grid(const DriverQueryResult& r) {
  Grid grid("driver_info", ImVec2(16.0f, 4.0f));
  key_value_label(grid, "Service", r.service);
  key_value_label(grid, "Version", r.version);
  key_value_label(grid, "INF", r.inf);
  grid.draw();
}

}  // namespace varnokt
