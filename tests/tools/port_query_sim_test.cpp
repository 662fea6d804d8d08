/*
 * Tests run_port_query, which for one VID/PID prints a header, the matching PnP entries, the USB
 * printer ports and the device's friendly name, then ends with the result of a pnputil device
 * re-scan. Each PowerShell step is a single-line script built by pnp_entry_query,
 * printer_port_query or friendly_name_query. The PortQuery fixture gives the simulated machine a
 * composite keyboard with two interface functions, and tests compare the full list of sink lines.
 * In every case shown the re-scan runs last, even when PowerShell is missing, and PortRescan
 * checks which outcome produces which final line.
 */
#include "tools/port_query.h"

#include <gtest/gtest.h>

#include "tools/tool_sim.h"

namespace varnokt {
namespace {

// IDs are upper-cased and matched with -like against InstanceId. The sizes pin the exact length of
// each script, so an added or dropped character fails here.
TEST(PortQueryScripts, AreSingleLinesWithUpperCaseIds) {
  EXPECT_EQ(pnp_entry_query(0x04b4, 0x00ab),
            "Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB\\VID_04B4*PID_00AB*' } | "
            "Select-Object FriendlyName, Status, InstanceId | Format-List");
  EXPECT_EQ(printer_port_query(),
            "Get-PrinterPort | Where-Object { $_.Name -like 'USB*' } | Select-Object Name, PrinterHostAddress | "
            "Format-Table -AutoSize | Out-String");
  EXPECT_EQ(friendly_name_query(0x04b4, 0x00ab),
            "Get-PnpDeviceProperty -InstanceId (Get-PnpDevice | Where-Object { $_.InstanceId -like "
            "'USB\\VID_04B4*PID_00AB*' } | Select-Object -First 1 -ExpandProperty InstanceId) -KeyName "
            "'DEVPKEY_Device_FriendlyName' 2>$null | Select-Object -ExpandProperty Data");
  EXPECT_EQ(pnp_entry_query(0x04b4, 0x00ab).size(), 153u);
  EXPECT_EQ(printer_port_query().size(), 134u);
  EXPECT_EQ(friendly_name_query(0x04b4, 0x00ab).size(), 249u);
}

class PortQuery : public test::ToolSim {
 protected:
  void SetUp() override {
    ToolSim::SetUp();
    // Besides its own instance ID the keyboard has two MI_ functions, so the entry query, which
    // matches InstanceId on the VID/PID prefix, returns three entries.
    sim::Device keyboard = sim::device(0x046D, 0xC31C)
                               .named("USB Composite Device")
                               .function("USB\\VID_046D&PID_C31C&MI_00\\7&1F2E&0&0000", "USB Input Device")
                               .function("USB\\VID_046D&PID_C31C&MI_01\\7&1F2E&0&0001", "HID Keyboard Device");
    keyboard.instance_id = "USB\\VID_046D&PID_C31C\\6&2A4B&0&2";
    machine->add_controller().root_hub().attach(2, keyboard);
  }
  // Returns every sink line gathered so far; each test calls it once, so the list holds only this
  // query's output.
  std::vector<std::string> query(std::uint16_t vid, std::uint16_t pid) {
    run_port_query(sink, vid, pid);
    return lines;
  }
};

// Format-List output keeps its blank lines, each indented by four spaces; only ports named USB*
// appear, and an empty host address stays blank. Four processes are created and the fourth is
// pnputil, run by full path without a window.
TEST_F(PortQuery, CompositeDeviceShowsOneBlockPerEntryAndThePrinterPorts) {
  machine->add_printer_port("USB001");
  machine->add_printer_port("LPT1:");
  machine->add_printer_port("USB002", "");
  EXPECT_EQ(query(0x046D, 0xC31C), (std::vector<std::string>{
                                       "  Querying port for 046D:C31C",
                                       "  Device found in PnP:",
                                       "    ",
                                       "    ",
                                       "    FriendlyName : USB Composite Device",
                                       "    Status       : OK",
                                       "    InstanceId   : USB\\VID_046D&PID_C31C\\6&2A4B&0&2",
                                       "    ",
                                       "    FriendlyName : USB Input Device",
                                       "    Status       : OK",
                                       "    InstanceId   : USB\\VID_046D&PID_C31C&MI_00\\7&1F2E&0&0000",
                                       "    ",
                                       "    FriendlyName : HID Keyboard Device",
                                       "    Status       : OK",
                                       "    InstanceId   : USB\\VID_046D&PID_C31C&MI_01\\7&1F2E&0&0001",
                                       "    ",
                                       "    ",
                                       "  USB Printer ports:",
                                       "    Name   PrinterHostAddress",
                                       "    ----   ------------------",
                                       "    USB001",
                                       "    USB002",
                                       "  Friendly name: USB Composite Device",
                                       "  PnP re-scan triggered",
                                   }));
  const auto runs = calls_of("CreateProcess");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[3].target, "C:\\Windows\\System32\\pnputil.exe");
  EXPECT_EQ(runs[3].detail, "\"C:\\Windows\\System32\\pnputil.exe\" /scan-devices");
  EXPECT_EQ(runs[3].code, platform::kCreateNoWindow);
}

// A phantom entry is not present, so -PresentOnly hides it from the entry list, while the
// friendly-name query, which has no -PresentOnly, still finds it.
TEST_F(PortQuery, AnAbsentDeviceIsNotListedYetItsFriendlyNameIsFound) {
  machine->add_phantom_entry(
      {"Prolific USB-to-Serial Comm Port (COM4)", "USB\\VID_067B&PID_2303\\5&2C3A&0&2", "Ports", "Unknown"});
  EXPECT_EQ(query(0x067B, 0x2303), (std::vector<std::string>{
                                       "  Querying port for 067B:2303",
                                       "  Device not found in PnP device list",
                                       "  Friendly name: Prolific USB-to-Serial Comm Port (COM4)",
                                       "  PnP re-scan triggered",
                                   }));
}

// Detaching leaves the device's entry behind as not present, which gives the same output as a
// phantom.
TEST_F(PortQuery, AnUnpluggedDeviceLeavesItsEntriesBehind) {
  auto& root = machine->add_controller().root_hub();
  root.attach(1, sim::device(0x0781, 0x5567).named("USB Mass Storage Device"));
  root.detach(1);
  EXPECT_EQ(query(0x0781, 0x5567), (std::vector<std::string>{
                                       "  Querying port for 0781:5567",
                                       "  Device not found in PnP device list",
                                       "  Friendly name: USB Mass Storage Device",
                                       "  PnP re-scan triggered",
                                   }));
}

// Empty outputs print no heading: with no ports and no name, only the not-found line and the
// re-scan result remain.
TEST_F(PortQuery, ADeviceNobodyKnowsGivesTheNotFoundLineOnly) {
  EXPECT_EQ(query(0x1234, 0x5678), (std::vector<std::string>{
                                       "  Querying port for 1234:5678",
                                       "  Device not found in PnP device list",
                                       "  PnP re-scan triggered",
                                   }));
}

// Each of the three PowerShell steps reports its own start error in place of a result, and the
// re-scan still runs and succeeds because pnputil does not need PowerShell.
TEST_F(PortQuery, MissingPowerShellSaysSoForEachQueryStep) {
  machine->set_powershell_present(false);
  EXPECT_EQ(query(0x046D, 0xC31C), (std::vector<std::string>{
                                       "  Querying port for 046D:C31C",
                                       "  Error: program not found",
                                       "  Error: program not found",
                                       "  Error: program not found",
                                       "  PnP re-scan triggered",
                                   }));
}

TEST_F(PortQuery, OutputLinesAreKeptAsPowerShellWroteThem) {
  // Blank rows inside the printer table are dropped, leading blanks kept;
  // the name is trimmed.
  machine->set_script_output(sim::Script::PnpEntries, sim::Bytes{'\r', '\n', 'a', ' ', '\r', '\n', '\n', 'b'});
  // PnP lines are kept whole, blanks and trailing spaces included, with both CRLF and LF ending a
  // line. Printer rows keep their own indent plus four spaces and their trailing spaces, while
  // blank and whitespace-only rows vanish.
  const std::string ports = "\r\n  Name\r\n \t \r\n  USB001  \r\n\r\n";
  machine->set_script_output(sim::Script::PrinterPorts, sim::Bytes(ports.begin(), ports.end()));
  // Only the trimmed text is printed; the blank lines around it are dropped.
  const std::string name = "\r\n  Keyboard  \r\n";
  machine->set_script_output(sim::Script::FriendlyName, sim::Bytes(name.begin(), name.end()));
  EXPECT_EQ(query(0x046D, 0xC31C), (std::vector<std::string>{
                                       "  Querying port for 046D:C31C",
                                       "  Device found in PnP:",
                                       "    ",
                                       "    a ",
                                       "    ",
                                       "    b",
                                       "  USB Printer ports:",
                                       "      Name",
                                       "      USB001  ",
                                       "  Friendly name: Keyboard",
                                       "  PnP re-scan triggered",
                                   }));
}

struct RescanCase {
  const char* name;
  bool elevated;
  // nullopt lets the simulation pick pnputil's exit code from the elevation setting; a value
  // overrides it.
  std::optional<std::uint32_t> exit_code;
  // OS error for starting pnputil; 0 means it starts.
  std::uint32_t start_error;
  const char* line;
};

class PortRescan : public test::ToolSim, public ::testing::WithParamInterface<RescanCase> {};

// Only the last line is checked, because the query lines before it do not depend on these
// settings.
TEST_P(PortRescan, SaysTriggeredOnlyWhenPnpUtilRanAndExitedWithZero) {
  const RescanCase& c = GetParam();
  machine->set_elevated(c.elevated);
  machine->set_pnputil_exit_code(c.exit_code);
  machine->set_start_error("pnputil.exe", c.start_error);
  run_port_query(sink, 0x1234, 0x5678);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), c.line);
}

// Without elevation pnputil exits with 5, which is reported as an exit code, not as an OS error.
// Start error 2 is worded as program not found, while 5 uses the system message with its number.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PortRescan,
    ::testing::Values(RescanCase{"elevated", true, std::nullopt, 0, "  PnP re-scan triggered"},
                      RescanCase{"refused", false, std::nullopt, 0, "  PnP re-scan failed: pnputil exited with code 5"},
                      RescanCase{"failing", true, 259, 0, "  PnP re-scan failed: pnputil exited with code 259"},
                      RescanCase{"missing", true, std::nullopt, 2, "  PnP re-scan failed: program not found"},
                      RescanCase{"denied", true, std::nullopt, 5,
                                 "  PnP re-scan failed: Access is denied. (os error 5)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace varnokt
