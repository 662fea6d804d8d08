/*
 * Runs enumerate_devices against a simulated machine and checks the whole path. The enumeration
 * script is written to its own temporary folder and run through PowerShell. Its JSON is parsed
 * into listed records. Only when that list is non-empty are the controllers and hubs walked, and
 * each listed record is completed from the walk. Tests build the machine in SetUp (EnumerateBench)
 * or inline (Enumerate), enumerate through enumerate_checked, then inspect the records, the
 * simulator's call log, its open handles and its temp folder.
 */
#include "usb/enumerate/enumerate.h"

#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/record_invariants.h"
#include "support/sim_machine.h"
#include "usb/enumerate/enumeration_script.h"
#include "usb/hub/hub_requests.h"

namespace varnokt {
namespace {

using Chain = std::vector<std::uint32_t>;
// Full path the enumerator must start; the script test compares it to both the process target and
// the first quoted token of the command line.
const std::string kPowerShell = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";

// Copies the characters of s unchanged into a simulator byte buffer, so canned script output can
// hold any bytes the test writes.
sim::Bytes bytes(std::string_view s) { return sim::Bytes(s.begin(), s.end()); }

// Every enumeration in these tests goes through here, so the shared record invariants are checked
// on each result and not only on the fields a test inspects.
std::vector<UsbDevice> enumerate_checked() {
  auto devices = enumerate_devices();
  expect_record_invariants(devices);
  return devices;
}

class Enumerate : public SimMachineTest {
 protected:
  // A missing folder counts as clean. With the error_code overloads nothing throws; if exists
  // itself fails it returns false, which also reads as clean.
  bool temp_folder_clean() const {
    std::error_code ec;
    const auto dir = machine->temp_folder();
    return !std::filesystem::exists(dir, ec) || std::filesystem::is_empty(dir, ec);
  }
};

// Two controllers that fail before the one that works, a composite keyboard,
// a hub with a class-driver stick and an unlisted device behind it, and a
// Plug and Play entry that no hub reaches.
class EnumerateBench : public Enumerate {
 protected:
  // Order matters: the two bad controllers are added first, so the working one is third and every
  // port chain behind it begins with 3.
  void SetUp() override {
    Enumerate::SetUp();
    machine->add_failing_controller();
    machine->add_controller_without_root_hub();
    auto& c = machine->add_controller(4);
    controller_path = c.interface_path;
    root = &c.root_hub();
    // at_speed(1) is the value the first test expects back as UsbSpeed::Full.
    root->attach(1, sim::device(0x046D, 0xC077)
                        .strings3("Logitech", "USB Optical Mouse", "")
                        .config(sim::ConfigBuilder().interface(0, 0, 3, 1, 2).endpoint(0x81, 3, 4, 10))
                        .at_speed(1));
    // Two function entries under one parent with a generic name: the result must still hold one
    // record, with its product taken from the string descriptor.
    root->attach(2, sim::device(0x046D, 0xC31C)
                        .strings3("Logitech", "USB Keyboard", "")
                        .named("USB Composite Device")
                        .function("USB\\VID_046D&PID_C31C&MI_00\\7&2A3B&0&0000")
                        .function("USB\\VID_046D&PID_C31C&MI_01\\7&2A3B&0&0001")
                        .config(sim::ConfigBuilder()
                                    .interface(0, 0, 3, 1, 1)
                                    .endpoint(0x81, 3, 8, 10)
                                    .interface(1, 0, 3, 0, 0)
                                    .endpoint(0x82, 3, 8, 10)));
    // The hub sits on root port 3, so its children get chains of the form 3, 3, n.
    hub = &root->attach_hub(3, sim::device(0x05E3, 0x0610), 2);
    // Bound to a class driver, so the test expects no WinUSB path for it.
    hub->attach(1, sim::device(0x0781, 0x5567)
                       .strings3("SanDisk", "Cruzer Blade", "4c530001")
                       .class_driver("USBSTOR")
                       .at_speed(2));
    // Reachable by the hub walk but absent from the Plug and Play list, so it must not appear in
    // the result.
    hub->attach(2, sim::device(0x1234, 0x5678).strings3("", "Hidden", "").unlisted());
    // Friendly name padded with spaces and a tab, to check that it is trimmed.
    root->attach(4, sim::device(0x04B8, 0x0005).strings3("EPSON", "Printer", "").named("  EPSON Printer \t"));
    // Listed, but no hub leads to it, so its record can only carry what the list itself gives.
    machine->add_pnp_entry({"Ghost Device", "USB\\VID_DEAD&PID_BEEF\\1", "USB", "Unknown"});
  }
  // Device path of the working controller, used to find its CloseHandle in the call log.
  std::string controller_path;
  // Pointers into the simulated tree; their names give the expected hub_path values and CreateFile
  // targets.
  sim::Hub* root = nullptr;
  sim::Hub* hub = nullptr;
};

// Six records in list order: the unlisted hidden device is dropped and the ghost comes last. The
// ids are formatted as four upper-case hex digits each for comparison.
TEST_F(EnumerateBench, PlugAndPlayOrderCompletedFromTheHubWalk) {
  const auto devices = enumerate_checked();
  std::vector<std::string> ids;
  for (const auto& d : devices) ids.push_back(fmt::format("{:04X}:{:04X}", d.vid, d.pid));
  EXPECT_EQ(ids, (std::vector<std::string>{"046D:C077", "046D:C31C", "05E3:0610", "0781:5567", "04B8:0005",
                                           "DEAD:BEEF"}));
  ASSERT_EQ(devices.size(), 6u);

  const UsbDevice& mouse = devices[0];
  // Only the prefix of the instance id is fixed by the test.
  EXPECT_TRUE(mouse.instance_id.starts_with("USB\\VID_046D&PID_C077\\5&"));
  EXPECT_EQ(mouse.product, "USB Optical Mouse");
  EXPECT_EQ(mouse.manufacturer, "Logitech");
  EXPECT_EQ(mouse.port_chain, (Chain{3, 1}));  // the failed controllers count
  EXPECT_EQ(mouse.speed, UsbSpeed::Full);
  EXPECT_EQ(mouse.descriptor.bNumConfigurations, 1);
  ASSERT_EQ(mouse.configs.size(), 1u);
  EXPECT_TRUE(mouse.winusb_path.has_value());
  EXPECT_EQ(mouse.hub_path, "\\\\.\\" + root->name());

  // A composite device is one record; its generic name gives way to iProduct.
  EXPECT_EQ(devices[1].product, "USB Keyboard");
  EXPECT_EQ(devices[1].configs.at(0).interfaces.size(), 2u);
  EXPECT_EQ(devices[2].product, "Generic USB Hub");
  EXPECT_EQ(devices[2].port_chain, (Chain{3, 3}));

  const UsbDevice& stick = devices[3];
  EXPECT_EQ(stick.port_chain, (Chain{3, 3, 1}));
  EXPECT_EQ(stick.serial, "4c530001");
  EXPECT_EQ(stick.winusb_path, std::nullopt);  // bound to a class driver
  EXPECT_EQ(stick.hub_path, "\\\\.\\" + hub->name());

  EXPECT_EQ(devices[4].product, "EPSON Printer");  // the friendly name, trimmed

  // The ghost has no walk match, so it is compared as a whole against a record holding only
  // instance id, vid/pid (mirrored into the descriptor) and product, with every walk field at its
  // default.
  UsbDevice ghost;
  ghost.instance_id = "USB\\VID_DEAD&PID_BEEF\\1";
  ghost.vid = ghost.descriptor.idVendor = 0xDEAD;
  ghost.pid = ghost.descriptor.idProduct = 0xBEEF;
  ghost.product = "Ghost Device";
  EXPECT_EQ(devices[5], ghost);
  EXPECT_TRUE(machine->unrecognised().empty());
}

TEST_F(EnumerateBench, ControllerHandleClosedBeforeTheRootHubIsWalked) {
  enumerate_checked();
  const auto calls = machine->calls();
  std::optional<std::size_t> closed, opened;
  // Keeps the first CloseHandle on the working controller and the first CreateFile on its root
  // hub; the controller must already be closed when the hub is opened.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == "CloseHandle" && calls[i].target == controller_path && !closed) closed = i;
    if (calls[i].op == "CreateFile" && calls[i].target == "\\\\.\\" + root->name() && !opened) opened = i;
  }
  ASSERT_TRUE(closed && opened);
  EXPECT_LT(*closed, *opened);
  EXPECT_EQ(machine->open_handles(), 0u);
  EXPECT_EQ(machine->count_calls("CreateFile"), 3u + 2u);  // three controllers, two hubs
}

// Exactly one script file is written, as a temporary file renamed into place, and exactly one
// process is started without a console window; the script path follows -File in the command line.
TEST_F(EnumerateBench, ScriptRunsFromAFolderOfItsOwnAndIsGoneAfterwards) {
  enumerate_checked();
  const auto calls = machine->calls();
  std::vector<sim::Call> starts;
  std::vector<std::string> written;
  for (const auto& c : calls) {
    if (c.op == "CreateProcess") starts.push_back(c);
    if (c.op == "MoveFile") written.push_back(c.target);  // the temporary file renamed into place
  }
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(starts[0].target, kPowerShell);
  EXPECT_EQ(starts[0].code, platform::kCreateNoWindow);
  EXPECT_EQ(starts[0].detail,
            "\"" + kPowerShell + "\" -NoProfile -NonInteractive -ExecutionPolicy Bypass -File " + written[0]);

  const std::filesystem::path script = written[0];
  EXPECT_EQ(script.filename(), "varnokt_enum.ps1");
  // The script's folder is named varnokt-<process id>- plus a suffix, sits directly under the temp
  // folder, and must be gone once enumeration returns.
  EXPECT_TRUE(script.parent_path().filename().string().starts_with(fmt::format("varnokt-{}-", platform::process_id())));
  EXPECT_EQ(script.parent_path().parent_path(), machine->temp_folder());
  EXPECT_FALSE(std::filesystem::exists(script.parent_path()));
  EXPECT_TRUE(temp_folder_clean());
}

// Ties the production script text to the text the simulator keeps for Script::Enumeration; a
// change to one must be made in the other.
TEST(EnumerationScriptText, IsTheOneThePlugAndPlayStandInKnows) {
  EXPECT_EQ(kEnumerationScript, sim::script_text(sim::Script::Enumeration));
}

// With no device the script still runs once, but the empty list stops everything after it: no
// SetupDi lookup and no hub IOCTLs.
TEST_F(Enumerate, NoDevicePresentAsksNothingFurther) {
  machine->add_controller(4);
  EXPECT_TRUE(enumerate_checked().empty());
  EXPECT_EQ(machine->count_calls("CreateProcess"), 1u);
  EXPECT_EQ(machine->count_calls("SetupDiGetClassDevs"), 0u);
  EXPECT_EQ(machine->count_calls("DeviceIoControl"), 0u);
  EXPECT_TRUE(temp_folder_clean());
}

// A lone device is printed by ConvertTo-Json as a bare object rather than an array; the parser
// must take that too. Chain 1, 2 is controller one, port two.
TEST_F(Enumerate, OneDeviceIsASingleObject) {
  machine->add_controller(2).root_hub().attach(2, sim::device(0x046D, 0xC077).strings3("", "Mouse", ""));
  const auto devices = enumerate_checked();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].port_chain, (Chain{1, 2}));
  EXPECT_EQ(devices[0].product, "Mouse");
}

// The process start is attempted once and fails; the walk never starts, and the script written
// before the attempt must still be removed.
TEST_F(Enumerate, PowerShellMissingGivesNothingAndLeavesNoFile) {
  machine->add_controller(2).root_hub().attach(1, sim::device(0x046D, 0xC077));
  machine->set_powershell_present(false);
  EXPECT_TRUE(enumerate_checked().empty());
  EXPECT_EQ(machine->count_calls("CreateProcess"), 1u);
  EXPECT_EQ(machine->count_calls("SetupDiGetClassDevs"), 0u);
  EXPECT_TRUE(temp_folder_clean());
}

// If the script cannot be written, no process is started at all.
TEST_F(Enumerate, UnwritableScriptGivesNothing) {
  machine->add_controller(2).root_hub().attach(1, sim::device(0x046D, 0xC077));
  machine->set_file_writes_fail(true);
  EXPECT_TRUE(enumerate_checked().empty());
  EXPECT_EQ(machine->count_calls("CreateProcess"), 0u);
  EXPECT_TRUE(temp_folder_clean());
}

// Empty, blank, scalar, truncated JSON and an empty array must all stop before the walk. The calls
// are cleared each round, so the SetupDi count covers that output only.
TEST_F(Enumerate, OutputThatIsNoDeviceListGivesNothing) {
  machine->add_controller(2).root_hub().attach(1, sim::device(0x046D, 0xC077));
  for (const char* out : {"", "\r\n", "42", "null", "\"USB\\\\VID_046D&PID_C077\"", "{\"InstanceId\":", "[]"}) {
    SCOPED_TRACE(out);
    machine->clear_calls();
    machine->set_script_output(sim::Script::Enumeration, bytes(out));
    EXPECT_TRUE(enumerate_checked().empty());
    EXPECT_EQ(machine->count_calls("SetupDiGetClassDevs"), 0u);
  }
}

// The console code page turns the two UTF-8 bytes of é into one invalid byte; the device survives
// with U+FFFD in its name.
TEST_F(Enumerate, ConsoleCodePageTextStillGivesTheList) {
  machine->set_console_code_page_output(true);
  machine->add_controller(2).root_hub().attach(1, sim::device(0x046D, 0x0825).named("Cam\xC3\xA9ra"));
  const auto devices = enumerate_checked();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].product, "Cam\xEF\xBF\xBDra");
}

// Both sticks share a vid/pid. Only the first walked, on port 1, is kept; its serial AAA1 appears
// lower-cased in the WinUSB path.
TEST_F(Enumerate, SameVidPidTwiceGivesOneRecordFromTheFirstWalked) {
  auto& root = machine->add_controller(3).root_hub();
  root.attach(1, sim::device(0x0781, 0x5567).strings3("", "", "AAA1").named("Stick"));
  root.attach(2, sim::device(0x0781, 0x5567).strings3("", "", "bbb2").named("Stick"));
  const auto devices = enumerate_checked();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].serial, "AAA1");
  EXPECT_EQ(devices[0].port, 1u);
  EXPECT_TRUE(devices[0].winusb_path->find("#aaa1#") != std::string::npos) << *devices[0].winusb_path;
}

// Two threads each run 20 enumerations at once, and every result must equal the single-threaded
// reference, with no folder or handle left over.
TEST_F(EnumerateBench, OverlappingEnumerationsEachGetTheFullList) {
  machine->set_call_logging(false);
  const auto reference = enumerate_checked();
  ASSERT_EQ(reference.size(), 6u);
  constexpr int kRounds = 20;
  auto run = [&](std::vector<std::vector<UsbDevice>>& results) {
    // Calls enumerate_devices directly; the invariants are checked on the main thread after both
    // joins.
    for (int i = 0; i < kRounds; ++i) results.push_back(enumerate_devices());
  };
  std::vector<std::vector<UsbDevice>> first, second;
  std::thread a(run, std::ref(first));
  std::thread b(run, std::ref(second));
  a.join();
  b.join();
  for (const auto* results : {&first, &second}) {
    ASSERT_EQ(results->size(), static_cast<std::size_t>(kRounds));
    for (const auto& r : *results) {
      expect_record_invariants(r);
      EXPECT_EQ(r, reference);
    }
  }
  EXPECT_TRUE(temp_folder_clean());
  EXPECT_EQ(machine->open_handles(), 0u);
}

}  // namespace
}  // namespace varnokt
