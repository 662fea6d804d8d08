/*
 * Unit tests for the pure helpers behind the driver query, none of which touch a simulated
 * machine, so each test checks exact strings. needs_winusb classifies a service name, and
 * parse_driver_output turns the script's INF=/DRV=/SVC= lines into a DriverQueryResult.
 * driver_query_script and reset_driver_script build the PowerShell text for a VID/PID, and
 * driver_verdict picks the shown text and colour from a result.
 */
#include "tools/driver_query.h"

#include <string>

#include <gtest/gtest.h>

namespace varnokt {
namespace {

// Matching ignores case and works on substrings, and a compatible fragment wins over a
// class-driver fragment, so winusb_usbprint is false. "unknown" and the empty string are false,
// and HidUsb is false although mouhid is true.
TEST(NeedsWinUsb, CompatibleServicesWinOverClassDrivers) {
  const std::pair<const char*, bool> cases[] = {
      {"WinUSB", false},   {"usbprint", true}, {"USBPRINT", true},  {"libusbK", false}, {"usbser", true},
      {"HidUsb", false},   {"mouhid", true},   {"unknown", false},  {"", false},        {"WUDFRd", true},
      {"usbhub3", true},   {"UsbDk", false},   {"winusb_usbprint", false},
  };
  for (const auto& [service, expected] : cases) EXPECT_EQ(needs_winusb(service), expected) << service;
}

// Every fragment of both tables, bare and inside a longer name, in either case.
TEST(NeedsWinUsb, EveryFragmentOfBothTablesCounts) {
  // Each compatible fragment is checked bare and embedded before a class-driver fragment, e.g.
  // Xwinusb_usbprint, which must still be false.
  for (const char* compatible : {"winusb", "libusbk", "libusb0", "usbdk"}) {
    EXPECT_FALSE(needs_winusb(compatible)) << compatible;
    EXPECT_FALSE(needs_winusb(std::string("X") + compatible + "_usbprint")) << compatible;
  }
  for (const char* class_driver :
       {"usbprint", "usbscan", "usbser", "hidusbf", "kbdhid", "mouhid", "usbhub", "usbhub3", "usbaudio", "wudfrd"}) {
    EXPECT_TRUE(needs_winusb(class_driver)) << class_driver;
    std::string upper(class_driver);
    // Upper-cases ASCII letters by subtracting 32, so each class-driver fragment is also checked
    // in upper case with a trailing character, e.g. USBPRINT2.
    for (char& c : upper) c = static_cast<char>(c - ('a' <= c && c <= 'z' ? 32 : 0));
    EXPECT_TRUE(needs_winusb(upper + "2")) << upper;
  }
  // These names contain "usb" but match neither table, so they need no WinUSB.
  for (const char* other : {"HidUsb", "usbccgp", "USBSTOR", "usbvideo", "BTHUSB"})
    EXPECT_FALSE(needs_winusb(other)) << other;
}

// Only lines that begin exactly with INF=, DRV= or SVC= in upper case count. The value after the
// prefix is trimmed, a later line overrides an earlier one, and a missing key keeps "unknown". The
// 3-byte line "INF" without "=" is ignored, and a key with an empty value gives an empty string.
TEST(DriverOutput, PrefixesAreExactAndTheRestIsTrimmed) {
  struct Case {
    const char* out;
    const char* service;
    const char* version;
    const char* inf;
  } cases[] = {
      {"INF=oem12.inf\r\nDRV=10.0.1\r\nSVC=WinUSB\r\n", "WinUSB", "10.0.1", "oem12.inf"},
      {"INF=oem12.inf  \nSVC=  WinUSB", "WinUSB", "unknown", "oem12.inf"},
      {"inf=lower.inf\nINF\nSvc=x", "unknown", "unknown", "unknown"},  // case and the 3-byte line
      {"INF=\r\nDRV=\r\nSVC=", "", "", ""},                           // properties the device lacks
      {"SVC=first\nSVC=second", "second", "unknown", "unknown"},          // the later line wins
      {"  INF=indented\nWARNING: x\nINF=not found", "unknown", "unknown", "not found"},
      {"", "unknown", "unknown", "unknown"},
      {"Error: program not found", "unknown", "unknown", "unknown"},
  };
  for (const auto& c : cases) {
    const DriverQueryResult r = parse_driver_output(c.out);
    EXPECT_EQ(r.service, c.service) << c.out;
    EXPECT_EQ(r.version, c.version) << c.out;
    EXPECT_EQ(r.inf, c.inf) << c.out;
    EXPECT_FALSE(r.zadig_found);
  }
  // needs_winusb is derived from the parsed service under the same case-insensitive,
  // compatible-first rule.
  EXPECT_TRUE(parse_driver_output("SVC=USBPRINT").needs_winusb);
  EXPECT_FALSE(parse_driver_output("SVC=usbprint_winusb").needs_winusb);
}

// Shared first line of both scripts: the IDs appear as four upper-case hex digits in a regex
// matched against HardwareId, and only the first present device is kept.
constexpr std::string_view kLookup =
    "$dev = Get-PnpDevice -PresentOnly | Where-Object { $_.HardwareId -match 'VID_04B4.*PID_00AB' } | "
    "Select-Object -First 1\n";

// Properties the device lacks are read with SilentlyContinue, so they print as empty values; this
// matches the empty-string case in the parser test.
TEST(DriverScripts, QueryIsTheLookupAndThreeProperties) {
  EXPECT_EQ(driver_query_script(0x04b4, 0x00ab),
            std::string(kLookup) +
                "if ($dev) {\n"
                "    $inf = (Get-PnpDeviceProperty -InstanceId $dev.InstanceId -KeyName 'DEVPKEY_Device_DriverInfPath' "
                "-ErrorAction SilentlyContinue).Data\n"
                "    $drv = (Get-PnpDeviceProperty -InstanceId $dev.InstanceId -KeyName 'DEVPKEY_Device_DriverVersion' "
                "-ErrorAction SilentlyContinue).Data\n"
                "    $svc = (Get-PnpDeviceProperty -InstanceId $dev.InstanceId -KeyName 'DEVPKEY_Device_Service' "
                "-ErrorAction SilentlyContinue).Data\n"
                "    Write-Output \"INF=$inf\"\n"
                "    Write-Output \"DRV=$drv\"\n"
                "    Write-Output \"SVC=$svc\"\n"
                "} else {\n"
                "    Write-Output \"INF=not found\"\n"
                "    Write-Output \"DRV=unknown\"\n"
                "    Write-Output \"SVC=unknown\"\n"
                "}");
}

// Disable and enable use -ErrorAction Stop so that failures reach the catch blocks. The $disabled
// flag skips the pause and the enable when disabling failed, which is why a refused disable leaves
// the device enabled.
TEST(DriverScripts, ResetStopsWhenTheDisableFails) {
  EXPECT_EQ(reset_driver_script(0x04b4, 0x00ab),
            std::string(kLookup) +
                "if ($dev) {\n"
                "    $disabled = $false\n"
                "    try {\n"
                "        $null = Disable-PnpDevice -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop\n"
                "        $disabled = $true\n"
                "    } catch { Write-Output \"Disable failed for $($dev.FriendlyName): $($_.Exception.Message)\" }\n"
                "    if ($disabled) {\n"
                "        Start-Sleep -Milliseconds 500\n"
                "        try {\n"
                "            $null = Enable-PnpDevice -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop\n"
                "            Write-Output \"Driver reset triggered for $($dev.FriendlyName)\"\n"
                "        } catch { Write-Output \"Enable failed for $($dev.FriendlyName), the device was left "
                "disabled: $($_.Exception.Message)\" }\n"
                "    }\n"
                "} else {\n"
                "    Write-Output \"Device not found\"\n"
                "}");
}

// A default result and an empty service give the same unknown verdict. A service with needs_winusb
// false reads as compatible, and needs_winusb true gives the warning in colour 251,140,0.
TEST(DriverVerdict, UnknownServiceClaimsNothing) {
  DriverQueryResult r;
  EXPECT_EQ(driver_verdict(r).text, "?  Driver unknown — cannot tell whether low-level access is available");
  r.service = "";
  EXPECT_EQ(driver_verdict(r).text, "?  Driver unknown — cannot tell whether low-level access is available");
  r.service = "WinUSB";
  EXPECT_EQ(driver_verdict(r).text, "✓  WinUSB or compatible — low-level access enabled");
  r.service = "usbprint";
  r.needs_winusb = true;
  EXPECT_EQ(driver_verdict(r).text, "⚠  WinUSB driver needed — low-level access unavailable");
  EXPECT_EQ(driver_verdict(r).color, (Rgb{251, 140, 0}));
}

}  // namespace
}  // namespace varnokt
