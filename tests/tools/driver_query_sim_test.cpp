/*
 * Exercises the driver tools on a simulated machine. run_driver_query reads the bound driver's
 * service, version and INF and looks for Zadig. reset_driver disables and then re-enables a
 * device. find_zadig checks fixed places before running where.exe, and launch_zadig and
 * open_zadig_download_page start external programs. Every fixture derives from test::ToolSim,
 * which supplies machine, sink, lines and calls_of; each test configures machine, calls one tool,
 * then inspects the collected lines and the recorded platform calls. Failures to start PowerShell
 * or a helper program are checked to surface as a single error line or as start_error, never as a
 * parsed answer.
 */
#include "tools/driver_query.h"

#include <gtest/gtest.h>

#include "tools/tool_sim.h"
#include "tools/zadig.h"

namespace varnokt {
namespace {

using Lines = std::vector<std::string>;

class DriverQuerySim : public test::ToolSim {
 protected:
  // Builds one device on port 1 of a fresh root hub with the service usbprint, so needs_winusb is
  // true for it. device points into the simulated machine so tests can read and flip its disabled
  // and enable_fails flags around a reset.
  void SetUp() override {
    ToolSim::SetUp();
    sim::Device printer = sim::device(0x03F0, 0x2B17).named("USB Printing Support");
    printer.service = "usbprint";
    printer.inf = "usbprint.inf";
    printer.driver_version = "10.0.22621.1";
    machine->add_controller().root_hub().attach(1, printer);
    device = machine->find(0x03F0, 0x2B17);
  }
  // Clears lines first so the returned copy holds only this reset's output; the defaults target
  // the device added in SetUp.
  Lines reset(std::uint16_t vid = 0x03F0, std::uint16_t pid = 0x2B17) {
    lines.clear();
    reset_driver(sink, vid, pid);
    return lines;
  }
  // Stays null until SetUp looks the device up; tests dereference it, so SetUp must have run.
  sim::Device* device = nullptr;
};

// With zadig.exe placed at the Tools path, one query fills both the driver fields and the Zadig
// fields, and start_error stays empty because PowerShell started.
TEST_F(DriverQuerySim, ReadsTheBoundDriverAndLooksForZadig) {
  machine->add_file("C:\\Tools\\zadig.exe");
  const DriverQuery q = run_driver_query(0x03F0, 0x2B17);
  EXPECT_FALSE(q.start_error);
  EXPECT_EQ(q.result.service, "usbprint");
  EXPECT_EQ(q.result.version, "10.0.22621.1");
  EXPECT_EQ(q.result.inf, "usbprint.inf");
  EXPECT_TRUE(q.result.needs_winusb);
  EXPECT_EQ(q.result.zadig_path, "C:\\Tools\\zadig.exe");
  EXPECT_TRUE(q.result.zadig_found);
}

// Separates two kinds of empty: an unknown VID/PID makes the script print its not-found branch
// (INF "not found", the rest "unknown"), while a present entry without driver properties yields
// empty strings, and an empty service does not need WinUSB.
TEST_F(DriverQuerySim, AMissingDeviceAndAnEntryWithoutDriverProperties) {
  machine->add_pnp_entry({"Realtek USB 2.0 Card Reader", "USB\\VID_0BDA&PID_0129\\2010", "USB", "OK"});
  const DriverQueryResult missing = run_driver_query(0x1111, 0x2222).result;
  EXPECT_EQ(missing.inf, "not found");
  EXPECT_EQ(missing.version, "unknown");
  EXPECT_EQ(missing.service, "unknown");
  const DriverQueryResult bare = run_driver_query(0x0BDA, 0x0129).result;
  EXPECT_EQ(bare.inf, "");
  EXPECT_EQ(bare.service, "");
  EXPECT_FALSE(bare.needs_winusb);
}

// Without PowerShell the error text goes to start_error and every field keeps the parser's
// "unknown" default, so the error line is never parsed as driver properties.
TEST_F(DriverQuerySim, PowerShellThatCannotStartIsNotMistakenForAnAnswer) {
  machine->set_powershell_present(false);
  const DriverQuery q = run_driver_query(0x03F0, 0x2B17);
  EXPECT_EQ(q.start_error, "Error: program not found");
  EXPECT_EQ(q.result.service, "unknown");
  EXPECT_EQ(q.result.inf, "unknown");
  EXPECT_EQ(q.result.version, "unknown");
}

// A successful reset prints one line, records exactly one Start-Sleep whose code carries the 500
// ms pause, and leaves the device enabled.
TEST_F(DriverQuerySim, ElevatedResetDisablesPausesHalfASecondAndEnables) {
  EXPECT_EQ(reset(), Lines{"Driver reset triggered for USB Printing Support"});
  const auto sleeps = calls_of("Start-Sleep");
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0].code, 500u);
  EXPECT_FALSE(device->disabled);
}

// Four failure paths run in order on one fixture: without elevation the disable fails and the
// device stays enabled; an enable failure after a good disable leaves it disabled; an unknown ID
// prints Device not found; missing PowerShell leaves the start error as the only line.
TEST_F(DriverQuerySim, ResetFailuresAreReportedAsFailures) {
  machine->set_elevated(false);
  EXPECT_EQ(reset(), Lines{"Disable failed for USB Printing Support: Access denied"});
  EXPECT_FALSE(device->disabled);
  machine->set_elevated(true);
  device->enable_fails = true;
  EXPECT_EQ(reset(), Lines{"Enable failed for USB Printing Support, the device was left disabled: Generic failure"});
  EXPECT_TRUE(device->disabled);
  EXPECT_EQ(reset(0x1111, 0x2222), Lines{"Device not found"});
  machine->set_powershell_present(false);
  EXPECT_EQ(reset(), Lines{"Error: program not found"});
}

// --- find_zadig ---------------------------------------------------------------

struct FindCase {
  const char* name;
  // Paths that exist on the simulated disk.
  std::vector<std::string> files;
  // Lines where.exe prints, in order; a line whose file is not on disk stands for a stale match.
  std::vector<std::string> where_lines;
  // Expected result; nullopt when no fixed place and no existing where line holds the file.
  std::optional<std::string> found;
};

class FindZadig : public test::ToolSim, public ::testing::WithParamInterface<FindCase> {};

// Seeds the files and the where output for one case, then checks the chosen path. The cases fix
// the order as Tools, root, Program Files, Downloads, and only after those the first where line
// whose file exists.
TEST_P(FindZadig, FixedPlacesFirstThenTheFirstExistingLineOfWhere) {
  const FindCase& c = GetParam();
  for (const auto& f : c.files) machine->add_file(f);
  for (const auto& w : c.where_lines) machine->add_where_match(w);
  EXPECT_EQ(find_zadig(), c.found);
}

const std::string kTools = "C:\\Tools\\zadig.exe";
const std::string kRoot = "C:\\zadig.exe";
const std::string kProgramFiles = "C:\\Program Files\\Zadig\\zadig.exe";
const std::string kDownloads = "C:\\Users\\tech\\Downloads\\zadig.exe";
const std::string kOnPath = "D:\\Apps\\zadig.exe";
const std::string kStale = "E:\\Old\\zadig.exe";

// The last lambda turns each case name into the test name. In "downloads" kOnPath both exists and
// is printed by where, yet the Downloads path wins, so fixed places outrank where;
// "where_stale_then_existing" shows a missing file being skipped.
INSTANTIATE_TEST_SUITE_P(
    Places, FindZadig,
    ::testing::Values(FindCase{"nowhere", {}, {}, std::nullopt},
                      FindCase{"tools_before_root", {kRoot, kTools}, {}, kTools},
                      FindCase{"program_files", {kProgramFiles}, {kOnPath}, kProgramFiles},
                      FindCase{"downloads", {kDownloads, kOnPath}, {kOnPath}, kDownloads},
                      FindCase{"where_one_line", {kOnPath}, {kOnPath}, kOnPath},
                      FindCase{"where_one_stale_line", {}, {kStale}, std::nullopt},
                      FindCase{"where_two_lines", {kOnPath, kStale}, {kOnPath, kStale}, kOnPath},
                      FindCase{"where_stale_then_existing", {kOnPath}, {kStale, kOnPath}, kOnPath}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A hit in a fixed place returns before any process is created, so where.exe never runs.
TEST_F(FindZadig, AFixedPlaceSparesTheWhereRun) {
  machine->add_file(kRoot);
  EXPECT_EQ(find_zadig(), kRoot);
  EXPECT_TRUE(calls_of("CreateProcess").empty());
}

// A zadig.exe in the current folder is not found, because where.exe is started by full path with
// System32 as its working folder and the no-window flag, so the caller's folder is not searched.
TEST_F(FindZadig, WhereRunsInTheSystemFolderSoOurOwnFolderIsNotSearched) {
  machine->set_current_folder("C:\\Users\\tech\\Desktop");
  machine->add_file("C:\\Users\\tech\\Desktop\\zadig.exe");
  EXPECT_EQ(find_zadig(), std::nullopt);
  const auto runs = calls_of("CreateProcess");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].target, "C:\\Windows\\System32\\where.exe");
  EXPECT_EQ(runs[0].detail, "\"C:\\Windows\\System32\\where.exe\" zadig.exe");
  EXPECT_EQ(runs[0].folder, "C:\\Windows\\System32");
  EXPECT_EQ(runs[0].code, platform::kCreateNoWindow);
}

// The Downloads candidate comes from the current user's known-folder lookup. When that lookup
// fails, zadig_search_paths drops the entry and keeps only the three fixed paths.
TEST_F(FindZadig, TheDownloadsPlaceIsTheCurrentUsers) {
  machine->set_downloads_folder("C:\\Users\\Ana Lima\\Downloads");
  machine->add_file("C:\\Users\\Ana Lima\\Downloads\\zadig.exe");
  EXPECT_EQ(find_zadig(), "C:\\Users\\Ana Lima\\Downloads\\zadig.exe");
  machine->set_downloads_folder(std::nullopt);  // the known-folder query fails
  EXPECT_EQ(zadig_search_paths(), (Lines{kTools, kRoot, kProgramFiles}));
  EXPECT_EQ(find_zadig(), std::nullopt);
}

// If where.exe cannot start (error 2 here), its configured output is ignored and the result is
// nullopt, even though the file exists.
TEST_F(FindZadig, AWhereThatCannotStartFindsNothing) {
  machine->set_start_error("where.exe", 2);
  machine->add_where_match(kOnPath);
  machine->add_file(kOnPath);
  EXPECT_EQ(find_zadig(), std::nullopt);
}

// --- Launch and Download ----------------------------------------------------------

TEST_F(DriverQuerySim, LaunchOpensZadigThroughTheShell) {
  // Launch logs the path first, then opens it through ShellExecuteEx with empty parameters.
  machine->add_file(kTools);
  launch_zadig(sink, kTools);
  EXPECT_EQ(lines, Lines{"Launching Zadig: C:\\Tools\\zadig.exe"});
  const auto opens = calls_of("ShellExecuteEx");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].target, kTools);
  EXPECT_EQ(opens[0].detail, "");
}

// Each failing shell-open code adds exactly one line after the launching line: the system message
// followed by the OS error number. A refused elevation and a user cancel are reported like any
// other failure.
TEST_F(DriverQuerySim, ALaunchThatFailsOrIsDeclinedGivesOneLine) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {2, "Cannot start Zadig: The system cannot find the file specified. (os error 2)"},
      {platform::kErrorElevationRequired,
       "Cannot start Zadig: The requested operation requires elevation. (os error 740)"},
      {platform::kErrorCancelled, "Cannot start Zadig: The operation was canceled by the user. (os error 1223)"},
  };
  for (const auto& [code, line] : cases) {
    lines.clear();
    machine->set_shell_open_result(code);
    launch_zadig(sink, kTools);
    EXPECT_EQ(lines, (Lines{"Launching Zadig: C:\\Tools\\zadig.exe", line})) << code;
  }
}

// The page goes to cmd.exe as "/c start" with no creation flags and no log line on success; a
// start error of 5 produces one line with the system message and number.
TEST_F(DriverQuerySim, DownloadHandsTheHomePageToTheCommandInterpreter) {
  open_zadig_download_page(sink);
  EXPECT_TRUE(lines.empty());
  const auto runs = calls_of("CreateProcess");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].target, "C:\\Windows\\System32\\cmd.exe");
  EXPECT_EQ(runs[0].detail, "\"C:\\Windows\\System32\\cmd.exe\" /c start https://zadig.akeo.ie/");
  EXPECT_EQ(runs[0].code, 0u);  // no creation flags

  machine->set_start_error("cmd.exe", 5);
  open_zadig_download_page(sink);
  EXPECT_EQ(lines, Lines{"Cannot open the download page: Access is denied. (os error 5)"});
}

TEST(ZadigDownloadPage, HoldsNothingTheCommandInterpreterReads) {
  EXPECT_TRUE(kZadigDownloadPage.starts_with("https://"));
  EXPECT_EQ(kZadigDownloadPage.find_first_of(" \t\"&|<>^%()!,;="), std::string_view::npos);
}

}  // namespace
}  // namespace varnokt
