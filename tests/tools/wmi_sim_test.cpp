/*
 * Checks three things: the fixed PowerShell script behind the WMI device listing, the line
 * splitter that cleans its output, and refresh_wmi run on a simulated machine. The fixture
 * installs the machine globally for each test. On teardown it requires that every script was
 * recognised and that the temp folder is empty again, so refresh_wmi must remove whatever file it
 * writes there, even on failure.
 */
#include "tools/wmi.h"

#include <gtest/gtest.h>

#include "platform/sim/sim.h"

namespace varnokt {
namespace {

TEST(WmiScript, IsTheFixedText) {
  EXPECT_EQ(wmi_script().size(), 169u);
  EXPECT_TRUE(wmi_script().starts_with("\nGet-PnpDevice"));
  EXPECT_EQ(wmi_script().find('\r'), std::string_view::npos);
}

TEST(NonEmptyLines, KeepsBlanksInsideLinesAndDropsEmptyOnes) {
  // Lines holding only spaces or tabs are dropped, while leading and inner blanks of other lines
  // are kept.
  EXPECT_EQ(non_empty_lines("\r\nName   Status\r\n----   ------\r\n  Mouse OK\r\n\r\n  \t\r\n"),
            (std::vector<std::string>{"Name   Status", "----   ------", "  Mouse OK"}));
  EXPECT_TRUE(non_empty_lines("").empty());
  EXPECT_EQ(non_empty_lines("last"), (std::vector<std::string>{"last"}));
}

TEST(NonEmptyLines, DropsACarriageReturnOnlyBeforeALineFeed) {
  // A CR is removed only as part of a CRLF. A CR at the end of the text or in mid-line stays, and
  // a line that is just a CR counts as blank.
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  } cases[] = {
      {"0\r", {"0\r"}},
      {"0\r\n", {"0"}},
      {"0\r\r\n", {"0\r"}},
      {"a\r\nb\r", {"a", "b\r"}},
      {"a\rb\n", {"a\rb"}},
      {"\r", {}},
      {"0\n", {"0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(non_empty_lines(c.text), c.lines) << testing::PrintToString(c.text);
}

class WmiSim : public ::testing::Test {
 protected:
  void SetUp() override { sim::install(machine); }
  void TearDown() override {
    EXPECT_TRUE(machine->unrecognised().empty());
    EXPECT_TRUE(std::filesystem::is_empty(machine->temp_folder()));
    sim::install(nullptr);
  }
  std::shared_ptr<sim::Machine> machine = std::make_shared<sim::Machine>();
};

TEST_F(WmiSim, ListsUsbEntriesIncludingFunctionsAndDisks) {
  auto& root = machine->add_controller().root_hub();
  auto& stick = root.attach(1, sim::device(0x0781, 0x5567).named("USB Mass Storage Device"));
  (void)stick;
  root.attach(2, sim::device(0x046D, 0xC31C).named("USB Composite Device").function("USB\\VID_046D&PID_C31C&MI_00\\7&1"));
  sim::Device disk = sim::device(0x0951, 0x1666).named("Stick");
  disk.children.push_back({"Kingston DataTraveler", "USBSTOR\\DISK&VEN_KINGSTON\\1&0", "DiskDrive", "OK"});
  disk.children.push_back({"HID-compliant mouse", "HID\\VID_0951&PID_1666\\2&0", "HIDClass", "OK"});
  root.attach(3, disk);
  const auto lines = refresh_wmi();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("FriendlyName")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("------------"));
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  // The composite device's function and the disk child both appear, and so does the root hub, but
  // the disk's HID child does not.
  EXPECT_NE(all.find("USB\\VID_046D&PID_C31C&MI_00\\7&1"), std::string::npos);
  EXPECT_NE(all.find("USBSTOR\\DISK&VEN_KINGSTON\\1&0"), std::string::npos);
  EXPECT_NE(all.find("USB\\ROOT_HUB30\\"), std::string::npos);
  EXPECT_EQ(all.find("HID\\VID_0951"), std::string::npos);
}

// Three failures each give an empty list: no PowerShell, a failed write of the script file, and
// empty script output.
TEST_F(WmiSim, FailuresGiveAnEmptyList) {
  machine->set_powershell_present(false);
  EXPECT_TRUE(refresh_wmi().empty());
  machine->set_powershell_present(true);
  machine->set_file_writes_fail(true);
  EXPECT_TRUE(refresh_wmi().empty());
  machine->set_file_writes_fail(false);
  machine->set_script_output(sim::Script::Wmi, {});
  EXPECT_TRUE(refresh_wmi().empty());
}

TEST_F(WmiSim, CodePageBytesBecomeReplacementCharacters) {
  machine->add_controller().root_hub().attach(1, sim::device(0x1234, 0x0001).named("Cam\xC3\xA9ra"));
  // With console code-page output, the two UTF-8 bytes of the name's non-ASCII letter come back as
  // one replacement character.
  machine->set_console_code_page_output(true);
  std::string all;
  for (const auto& l : refresh_wmi()) all += l;
  EXPECT_NE(all.find("Cam\xEF\xBF\xBDra"), std::string::npos);
}

}  // namespace
}  // namespace varnokt
