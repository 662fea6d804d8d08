// The simulated hub driver must answer in the Windows record layouts, since
// the program's own parsing is tested against it.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "support/bytes.h"
#include "support/text.h"
#include "system/command_line.h"
#include "system/files.h"

namespace varnokt {
namespace {

using platform::Handle;
using sim::Bytes;

class SimHubDriver : public ::testing::Test {
 protected:
  // The root hub of a three-port controller gets a mouse on port 2, with one interface and IN
  // endpoint 0x81, and a four-port hub on port 3. Port 1 stays empty. The machine is installed
  // last, once the whole tree is built.
  void SetUp() override {
    auto& c = machine->add_controller(3);
    controller_path = c.interface_path;
    root = &c.root_hub();
    root->attach(2, sim::device(0x046D, 0xC077).strings3("Logitech", "Mouse", "")
                        .config(sim::ConfigBuilder().interface(0, 0, 3, 1, 2).endpoint(0x81, 3, 4, 10)).at_speed(1));
    hub = &root->attach_hub(3, sim::device(0x05E3, 0x0610), 4);
    sim::install(machine);
  }
  void TearDown() override { sim::install(nullptr); }

  Handle open(const std::string& path) {
    return platform::create_file(utf8_to_utf16(path), 0, 3, platform::kOpenExisting, 0x80);
  }
  // The same buffer is sent and received, so a request's header, such as the port number in byte
  // 0, is read from the bytes the answer overwrites.
  bool ioctl(Handle h, std::uint32_t code, Bytes& buf, std::uint32_t& got) {
    return platform::device_io_control(h, code, buf, buf, got);
  }

  std::shared_ptr<sim::Machine> machine = std::make_shared<sim::Machine>();
  std::string controller_path;
  sim::Hub* root = nullptr;
  sim::Hub* hub = nullptr;
};

TEST_F(SimHubDriver, AnswersTheSharedCodeByKindOfHandle) {
  const Handle c = open(controller_path);
  ASSERT_TRUE(platform::is_valid(c));
  Bytes name(264, 0);
  std::uint32_t got = 0;
  // On a controller handle this code gives the root hub's name after a 4-byte length; a name of 10
  // units gives 4 + 2 * 11 = 26.
  ASSERT_TRUE(ioctl(c, 0x220408, name, got));
  const std::u16string units = read_zero_ended_utf16le(std::span(name).subspan(4), 130);
  EXPECT_EQ(utf16_to_utf8(units), root->name());
  EXPECT_EQ(le32(name, 0), 4 + 2 * (units.size() + 1));
  EXPECT_TRUE(platform::close_handle(c));

  const Handle h = open("\\\\.\\" + root->name());
  ASSERT_TRUE(platform::is_valid(h));
  Bytes info(80, 0);
  // The same code on a hub handle answers with the hub's own record instead, with its port count
  // in byte 6.
  ASSERT_TRUE(ioctl(h, 0x220408, info, got));
  EXPECT_EQ(info[6], 3);  // bNumberOfPorts
  EXPECT_EQ(info[5], 0x29);
  platform::close_handle(h);
  EXPECT_EQ(machine->open_handles(), 0u);
}

TEST_F(SimHubDriver, ConnectionInformationLayout) {
  const Handle h = open("\\\\.\\" + root->name());
  std::uint32_t got = 0;
  Bytes b(40, 0);
  b[0] = 2;
  // Byte 0 picks the port, and port 2 holds the mouse.
  ASSERT_TRUE(ioctl(h, 0x220448, b, got));
  EXPECT_EQ(got, 35u);  // one pipe does not fit in 40 bytes
  EXPECT_EQ(b[4], 18);
  EXPECT_EQ(b[12] | (b[13] << 8), 0x046D);
  EXPECT_EQ(b[23], 1);  // full speed
  EXPECT_EQ(b[24], 0);
  // Eleven more bytes fit the mouse's one pipe, whose endpoint address lands 2 bytes into the pipe
  // area that starts at 35.
  Bytes wide(35 + 11, 0);
  wide[0] = 2;
  ASSERT_TRUE(ioctl(h, 0x220448, wide, got));
  EXPECT_EQ(got, 46u);
  EXPECT_EQ(wide[35 + 2], 0x81);

  // Filling with 0xAA shows that the zero vendor bytes of the empty port 1 were written, not left
  // over.
  Bytes empty(40, 0xAA);
  empty[0] = 1;
  empty[1] = empty[2] = empty[3] = 0;
  ASSERT_TRUE(ioctl(h, 0x220448, empty, got));
  EXPECT_EQ(empty[12] | empty[13] | empty[14] | empty[15], 0);

  Bytes hubport(40, 0);
  hubport[0] = 3;
  ASSERT_TRUE(ioctl(h, 0x220448, hubport, got));
  // Byte 24 is 0 for the mouse and 1 for the port holding the hub.
  EXPECT_EQ(hubport[24], 1);
  platform::close_handle(h);
}

TEST_F(SimHubDriver, ConnectionNameAndDescriptors) {
  const Handle h = open("\\\\.\\" + root->name());
  std::uint32_t got = 0;
  Bytes name(524, 0);
  name[0] = 3;
  // The name of the device on port 3, the hub, follows the port number and a 4-byte length at
  // offset 4 that equals the bytes returned.
  ASSERT_TRUE(ioctl(h, 0x220414, name, got));
  EXPECT_EQ(utf16_to_utf8(read_zero_ended_utf16le(std::span(name).subspan(8), 258)), hub->name());
  EXPECT_EQ(le32(name, 4), got);

  // A 12-byte header, with the port in byte 0 and the setup packet in bytes 4 to 11, is followed
  // by room for the answer.
  Bytes req(12 + 256, 0);
  req[0] = 2;
  req[4] = 0x80;
  req[5] = 6;
  req[6] = 2;  // string 2
  req[7] = 3;
  req[8] = 0x09;
  req[9] = 0x04;
  req[10] = 0;
  req[11] = 1;  // wLength 256
  ASSERT_TRUE(ioctl(h, 0x220410, req, got));
  // Header, the string descriptor's 2-byte head and "Mouse" as five UTF-16 units: 12 + 2 + 10 =
  // 24.
  EXPECT_EQ(got, 12u + 2 + 10);
  EXPECT_EQ(req[12], 12);
  EXPECT_EQ(req[13], 3);
  EXPECT_EQ(req[6], 2);  // the header comes back as sent
  EXPECT_EQ(utf16le_to_utf8(std::span(req).subspan(14, 10)), "Mouse");

  Bytes cfg(12 + 9, 0);
  cfg[0] = 2;
  cfg[7] = 2;
  cfg[10] = 9;
  ASSERT_TRUE(ioctl(h, 0x220410, cfg, got));
  EXPECT_EQ(got, 21u);
  // Only the 9 bytes asked for come back, yet the total length field counts the configuration,
  // interface and endpoint descriptors: 9 + 9 + 7 = 25.
  EXPECT_EQ(cfg[12 + 2] | (cfg[12 + 3] << 8), 9 + 9 + 7);

  Bytes missing(12 + 9, 0);
  missing[0] = 2;
  missing[6] = 5;  // configuration index 5
  missing[7] = 2;
  missing[10] = 9;
  EXPECT_FALSE(ioctl(h, 0x220410, missing, got));
  EXPECT_EQ(platform::last_error(), platform::kErrorGenFailure);
  platform::close_handle(h);
}

TEST_F(SimHubDriver, FaultsApplyToMatchingRequests) {
  // The first fault cuts one port-2 connection answer to 20 bytes. The second makes the name
  // request report a length of 900 whatever the buffer holds.
  machine->inject({.code = 0x220448, .port = 2u, .action = sim::FaultAction::Short, .bytes = 20, .times = 1});
  machine->inject({.code = 0x220414, .action = sim::FaultAction::ActualLength, .actual_length = 900});
  const Handle h = open("\\\\.\\" + root->name());
  std::uint32_t got = 0;
  Bytes b(40, 0);
  b[0] = 2;
  ASSERT_TRUE(ioctl(h, 0x220448, b, got));
  EXPECT_EQ(got, 20u);
  ASSERT_TRUE(ioctl(h, 0x220448, b, got));
  EXPECT_EQ(got, 35u);  // the fault applied once
  Bytes name(524, 0);
  name[0] = 3;
  ASSERT_TRUE(ioctl(h, 0x220414, name, got));
  EXPECT_EQ(le32(name, 4), 900u);
  platform::close_handle(h);

  // The failing controller is listed second, and opening its path sets the last error to 5.
  machine->add_failing_controller(5);
  const auto controllers = platform::device_interface_paths(platform::kGuidUsbHostController);
  ASSERT_EQ(controllers.size(), 2u);
  EXPECT_FALSE(platform::is_valid(platform::create_file(controllers[1], 0, 3, 3, 0x80)));
  EXPECT_EQ(platform::last_error(), 5u);
}

TEST_F(SimHubDriver, InterfacePathsFollowInstanceIds) {
  // Lists the mouse and the hub. Each path is built from the device's instance id in lower case
  // and ends with the interface class.
  const auto paths = platform::device_interface_paths(platform::kGuidUsbDevice);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(utf16_to_utf8(paths[0]).starts_with("\\\\?\\usb#vid_046d&pid_c077#"));
  EXPECT_TRUE(utf16_to_utf8(paths[0]).ends_with("#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"));
}

TEST_F(SimHubDriver, EnumerationScriptAnswerIsCompactJsonWithEscapes) {
  const auto& script = sim::script_text(sim::Script::Enumeration);
  // Pins the script's length, so any change to its text shows here.
  EXPECT_EQ(script.size(), 253u);
  const auto path = platform::temp_dir() / "varnokt_enum.ps1";
  ASSERT_TRUE(write_file_safely(path.u16string(), text_bytes(script)));
  const auto run = run_system_program(SystemProgram::PowerShell,
                                      {u"-NoProfile", u"-NonInteractive", u"-ExecutionPolicy", u"Bypass", u"-File",
                                       path.u16string()});
  ASSERT_TRUE(run.has_value());
  const std::string out(run->out.begin(), run->out.end());
  EXPECT_TRUE(out.starts_with("[{\"FriendlyName\":\"Mouse\",\"InstanceId\":\"USB\\\\VID_046D\\u0026PID_C077\\\\5\\u0026"))
      << out;
  EXPECT_TRUE(out.ends_with("}]\r\n"));
  // Every call the simulation received was one it knew how to answer.
  EXPECT_TRUE(machine->unrecognised().empty());
}

}  // namespace
}  // namespace varnokt
