/*
 * Tests the WinUSB wrapper against a simulated machine that stands in for the system calls. Each
 * test builds devices on a simulated root hub and opens them through open_device_interface. It
 * then checks the error texts, the order of the recorded system calls and what transfers return.
 * The fixture logs every simulated call and clears the log after setup. TearDown requires that no
 * file handle or WinUSB interface is still open.
 */
#include "usb/winusb/winusb.h"

#include <gtest/gtest.h>

#include <ranges>

#include "platform/sim/sim.h"
#include "support/text.h"

namespace varnokt {
namespace {

using namespace std::chrono_literals;

class WinUsb : public ::testing::Test {
 protected:
  // Port 1 gets a vendor-class device (class 0xFF) with bulk endpoints 0x81 IN and 0x02 and 0x03
  // OUT. Port 2 gets a device bound to HidUsb. The machine must be installed before the interface
  // paths are listed, because the listing goes through it.
  void SetUp() override {
    auto& root = machine->add_controller().root_hub();
    dev = &root.attach(1, sim::device(0x1209, 0x0001)
                              .strings3("Maker", "Gadget", "SN1")
                              .config(sim::ConfigBuilder()
                                          .interface(0, 0, 0xFF, 0, 0)
                                          .endpoint(0x81, 2, 512, 0)
                                          .endpoint(0x02, 2, 512, 0)
                                          .endpoint(0x03, 2, 512, 0)));
    other = &root.attach(2, sim::device(0x1209, 0x0002));
    other->service = "HidUsb";
    sim::install(machine);
    const auto paths = platform::device_interface_paths(platform::kGuidUsbDevice);
    record.vid = 0x1209;
    record.pid = 0x0001;
    // The first listed path is taken as the port 1 device's and the second as the port 2 device's;
    // at() throws if fewer are listed.
    record.winusb_path = utf16_to_utf8(paths.at(0));
    other_record.vid = 0x1209;
    other_record.pid = 0x0002;
    other_record.winusb_path = utf16_to_utf8(paths.at(1));
    // Tests that inspect machine->calls() see only what they did themselves, not the enumeration
    // above.
    machine->clear_calls();
  }
  void TearDown() override {
    // These counts catch any test whose handles or failed opens left a file or WinUSB interface
    // open.
    EXPECT_EQ(machine->open_handles(), 0u);
    EXPECT_EQ(machine->open_winusb_interfaces(), 0u);
    sim::install(nullptr);
  }
  // EXPECT_TRUE is used because gtest's ASSERT macros only work in functions that return void.
  WinUsbHandle open() {
    auto h = open_device_interface(record);
    EXPECT_TRUE(h.has_value());
    return std::move(*h);
  }
  // The time-out the last SetPipePolicy call set, and its pipe.
  std::pair<std::uint32_t, std::uint32_t> last_timeout() const {
    // Scans newest first, so the pair comes from the latest SetPipePolicy. The call's code holds
    // the time-out in milliseconds and its port holds the pipe. The result is {0, 0} when no such
    // call was made.
    for (const auto& c : std::views::reverse(machine->calls()))
      if (c.op == "WinUsb_SetPipePolicy") return {c.code, c.port};
    return {0, 0};
  }

  std::shared_ptr<sim::Machine> machine = std::make_shared<sim::Machine>();
  sim::Device* dev = nullptr;
  sim::Device* other = nullptr;
  UsbDevice record, other_record;
};

// A record with no winusb_path must fail before any CreateFile.
TEST_F(WinUsb, NoPathIsRefusedWithoutAnySystemCall) {
  UsbDevice none;
  none.vid = 0x046D;
  none.pid = 0xC077;
  const auto h = open_device_interface(none);
  ASSERT_FALSE(h.has_value());
  EXPECT_EQ(h.error().message,
            "Cannot open device 046D:C077 — no WinUSB interface path. Device has a class driver. Use Zadig to "
            "install WinUSB for direct access.");
  EXPECT_TRUE(machine->calls().empty());
}

TEST_F(WinUsb, CreateFileFailureNamesThePath) {
  other->open_error = platform::kErrorAccessDenied;
  const auto h = open_device_interface(other_record);
  ASSERT_FALSE(h.has_value());
  EXPECT_EQ(h.error().message, "Cannot open '" + *other_record.winusb_path + "' — WinUSB driver not installed (use Zadig)");
}

// The HidUsb-bound device fails WinUsb_Initialize by default with code 1, which becomes 0x80070001
// with its system text. Code 1234 (0x4D2) becomes 0x800704D2, and it has no system text, so only
// the hex is shown.
TEST_F(WinUsb, InitializeFailureGivesHresultTextAndClosesTheFile) {
  const auto h = open_device_interface(other_record);
  ASSERT_FALSE(h.has_value());
  EXPECT_EQ(h.error().message,
            "WinUsb_Initialize failed: Incorrect function. (0x80070001) — device may not have WinUSB driver");
  other->initialize_error = 1234;  // no system text for it
  EXPECT_EQ(open_device_interface(other_record).error().message,
            "WinUsb_Initialize failed: 0x800704D2 — device may not have WinUSB driver");
  // A code that is already an HRESULT is not folded into another Win32 code
  // and its text (its low bits would read as "Access is denied.").
  other->initialize_error = 0xE0000005;
  EXPECT_EQ(open_device_interface(other_record).error().message,
            "WinUsb_Initialize failed: 0xE0000005 — device may not have WinUSB driver");
  // TearDown checks that no handle stayed open.
}

// Only the low 16 bits go into the facility: 0x12345 gives 0x80072345. Any code with the top bit
// set passes unchanged, and 0 stays 0.
TEST(HresultFromWin32, KeepsZeroAndFailureCodesAndPutsTheRestInTheWin32Facility) {
  struct Case {
    std::uint32_t code, hresult;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0x80070001}, Case{5, 0x80070005}, Case{0xFFFF, 0x8007FFFF},
                        Case{0x12345, 0x80072345}, Case{0x7FFFFFFF, 0x8007FFFF}, Case{0x80000000, 0x80000000},
                        Case{0xE000020B, 0xE000020B}, Case{0x80070005, 0x80070005}, Case{0xFFFFFFFF, 0xFFFFFFFF}})
    EXPECT_EQ(hresult_from_win32(c.code), c.hresult) << std::hex << c.code;
}

// WinUsb_Free must come before CloseHandle, since the WinUSB interface is built on the open file.
TEST_F(WinUsb, HandleReleasesWinUsbBeforeTheFile) {
  { auto h = open(); }
  std::vector<std::string> ops;
  for (const auto& c : machine->calls()) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"CreateFile", "WinUsb_Initialize", "WinUsb_Free", "CloseHandle"}));
}

// control_replies answers IN requests with fixed bytes, and control_accepts lists the OUT requests
// that succeed.
TEST_F(WinUsb, ControlTransferReturnsWhatCameBack) {
  const sim::ControlKey vendor{0xC0, 0x01, 0, 0};
  dev->winusb.control_replies[vendor] = {1, 2, 3};
  dev->winusb.control_accepts.insert({0x40, 0x02, 7, 0});
  auto h = open();
  struct Case {
    std::uint8_t type, request;
    std::uint16_t value, length;
    std::size_t expected;
  } cases[] = {
      {0xC0, 0x01, 0, 0, 0},      // wLength 0: nothing asked, nothing returned
      {0xC0, 0x01, 0, 64, 3},     // a short reply is returned as it came
      {0xC0, 0x01, 0, 2, 2},      // never more than wLength
      {0x80, 0x06, 0x0100, 18, 18},
      {0x40, 0x02, 7, 4, 4},      // OUT: sends wLength zero bytes, returns them
  };
  for (const auto& c : cases) {
    auto r = control_transfer(h, c.type, c.request, c.value, 0, c.length, 5);
    ASSERT_TRUE(r.has_value()) << int(c.request);
    EXPECT_EQ(r->size(), c.expected) << int(c.request) << " " << c.length;
  }
  EXPECT_EQ(dev->winusb.control_out.back().second, (sim::Bytes{0, 0, 0, 0}));
  // The simulated driver reports 500 bytes transferred, but an 8-byte request must still return 8.
  dev->winusb.lie_transferred = 500;
  EXPECT_EQ(control_transfer(h, 0xC0, 0x01, 0, 0, 8, 5)->size(), 8u);  // a driver's over-long count is clamped
  // Request 0x55 is neither a reply nor an accepted key, so the simulation fails it with Win32
  // error 31.
  auto stalled = control_transfer(h, 0xC0, 0x55, 0, 0, 8, 5);
  ASSERT_FALSE(stalled.has_value());
  EXPECT_EQ(stalled.error().message, "Control IN failed: WIN32_ERROR(31)");
  EXPECT_EQ(control_transfer(h, 0x40, 0x55, 0, 0, 0, 5).error().message, "Control IN failed: WIN32_ERROR(31)");
}

// Control and write time-outs are in seconds and read time-outs are chrono durations. All become
// whole milliseconds, truncated, so 1999900 µs gives 1999. Zero becomes 1.
TEST_F(WinUsb, EveryTransferSetsItsPipeTimeoutFirst) {
  dev->winusb.in_queues[0x81] = {{1}, {2}, {3}, {4}};
  auto h = open();
  ASSERT_TRUE(control_transfer(h, 0x80, 6, 0x0100, 0, 18, 5));
  EXPECT_EQ(last_timeout(), (std::pair<std::uint32_t, std::uint32_t>{5000, 0}));
  ASSERT_TRUE(control_transfer(h, 0x80, 6, 0x0100, 0, 18, 0));
  EXPECT_EQ(last_timeout().first, 1u);  // 0 would mean "wait for ever"
  struct Case {
    std::chrono::nanoseconds timeout;
    std::uint32_t ms;
  } reads[] = {{5s, 5000}, {0s, 1}, {1999900us, 1999}, {200ms, 200}};
  for (const auto& c : reads) {
    ASSERT_TRUE(read_pipe(h, 0x81, 64, c.timeout));
    EXPECT_EQ(last_timeout(), (std::pair<std::uint32_t, std::uint32_t>{c.ms, 0x81}));
  }
  ASSERT_TRUE(write_pipe(h, 0x02, sim::Bytes{9}, 3));
  EXPECT_EQ(last_timeout(), (std::pair<std::uint32_t, std::uint32_t>{3000, 0x02}));
}

// A 2-byte read of a 3-byte packet leaves 0xCC for the next read. An empty queue then fails with
// error 121.
TEST_F(WinUsb, PipeTransfersAndTheirFailures) {
  dev->winusb.in_queues[0x81] = {{0xAA, 0xBB, 0xCC}};
  auto h = open();
  EXPECT_EQ(*read_pipe(h, 0x81, 2, 1s), (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(*read_pipe(h, 0x81, 64, 1s), (Bytes{0xCC}));  // the rest of the packet
  EXPECT_EQ(read_pipe(h, 0x81, 64, 200ms).error().message, "ReadPipe EP 0x81 failed: WIN32_ERROR(121)");
  // A stalled endpoint fails the write with error 31.
  dev->winusb.stalled.insert(0x02);
  EXPECT_EQ(write_pipe(h, 0x02, sim::Bytes{1, 2}, 3).error().message, "WritePipe EP 0x02 failed: WIN32_ERROR(31)");
  EXPECT_EQ(*write_pipe(h, 0x03, sim::Bytes{1, 2, 3}, 3), 3u);
  EXPECT_EQ(dev->winusb.written[0x03].back(), (sim::Bytes{1, 2, 3}));
  // Over-reported written counts are clamped to the length sent.
  dev->winusb.lie_written[0x03] = 4096;
  EXPECT_EQ(*write_pipe(h, 0x03, sim::Bytes{1, 2, 3}, 3), 3u);  // a driver's over-long count is clamped
  // The handle stays usable after failures.
  dev->winusb.in_queues[0x81].push_back({7});
  EXPECT_EQ(*read_pipe(h, 0x81, 8, 1s), (Bytes{7}));
}

// Clearing after open leaves only the refused read to be recorded. It must fail with error 87 and
// record no call at all.
TEST_F(WinUsb, OversizedReadIsRefusedBeforeAnyTransfer) {
  auto h = open();
  machine->clear_calls();
  EXPECT_EQ(read_pipe(h, 0x81, kMaxReadLength + 1, 1s).error().message, "ReadPipe EP 0x81 failed: WIN32_ERROR(87)");
  EXPECT_TRUE(machine->calls().empty());
}

// VID and PID print as four uppercase hex digits, zero-padded: 0x4b4 becomes 04B4.
TEST(DeviceNotFound, NamesVidAndPid) { EXPECT_EQ(device_not_found_error(0x4b4, 0xa).message, "Device 04B4:000A not found"); }

}  // namespace
}  // namespace varnokt
