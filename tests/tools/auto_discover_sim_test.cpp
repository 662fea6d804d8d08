// Whole transcripts of Auto-Discover against simulated devices.
#include "tools/auto_discover.h"

#include <gtest/gtest.h>

#include "support/probe_devices.h"

namespace varnokt {
namespace {

using test::Transfer;
using Lines = std::vector<std::string>;

// run clears the recorded calls first, so transfers() and count_calls see this run only. It then
// feeds the transcript through sink() and returns the collected lines.
class AutoDiscover : public test::ProbeSimTest {
 protected:
  Lines run(std::uint16_t vid, std::uint16_t pid) {
    machine->clear_calls();
    auto_discover(vid, pid, sink());
    return lines;
  }
};

// Of the thirteen control requests swept, four return data and get a HIT line. The drain reads
// 0x81, 0x83, 0x84 and 0x81 again; 0x84 returns nothing and so has no line. The 100-byte read
// shows only its first 32 bytes in hex.
TEST_F(AutoDiscover, VendorDeviceSweepAndDrain) {
  root->attach(3, test::vendor_device());
  EXPECT_EQ(run(0x16C0, 0x05DC),
            (Lines{
                "=== Auto-Discover: Control Transfer Sweep ===",
                "  [HIT] GET device descriptor: 18 bytes — 12011001ff000008c016dc05000101020301",
                "  [HIT] GET config descriptor: 9 bytes — 09024700010100c032",
                "  [HIT] GET string languages: 4 bytes — 04030904",
                "  [HIT] Vendor GET 0x01: 4 bytes — 76312e30",
                "  4 control transfer(s) returned data",
                "",
                "=== Auto-Discover: Endpoint Drain ===",
                "  [HIT] EP 0x81 [Interrupt] 8 bytes — 0102030405060708",
                "  [HIT] EP 0x83 [Bulk] 100 bytes — 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                "  [HIT] EP 0x81 [Interrupt] 8 bytes — 0102030405060708",
            }));
  // Each row is the request, the length asked for and the timeout: every sweep row uses 3000 and
  // every drain row 200.
  EXPECT_EQ(test::transfers(*machine), (std::vector<Transfer>{
                                           {"ctrl 80 00 0000 0000", 2, 3000},
                                           {"ctrl 80 06 0100 0000", 18, 3000},
                                           {"ctrl 80 06 0200 0000", 9, 3000},
                                           {"ctrl 80 06 0300 0000", 4, 3000},
                                           {"ctrl 81 00 0000 0000", 2, 3000},
                                           {"ctrl A1 00 0000 0000", 64, 3000},
                                           {"ctrl A1 01 0000 0000", 64, 3000},
                                           {"ctrl 81 06 2200 0000", 256, 3000},
                                           {"ctrl C0 01 0000 0000", 64, 3000},
                                           {"ctrl C0 BF 0001 0000", 8, 3000},
                                           {"ctrl C0 40 0000 0000", 64, 3000},
                                           {"ctrl C0 FF 0370 0000", 4, 3000},
                                           {"ctrl C1 01 0000 0000", 64, 3000},
                                           {"read 81", 32, 200},
                                           {"read 83", 256, 200},
                                           {"read 84", 768, 200},
                                           {"read 81", 32, 200},
                                       }));
}

// With no vendor request answered, only the three standard descriptor rows hit, the count reads 3,
// and the drain adds no line.
TEST_F(AutoDiscover, AStandardOnlyDeviceHitsTheStandardRowsOnly) {
  root->attach(1, test::standard_only_device());
  EXPECT_EQ(run(0x1209, 0x0002), (Lines{
                                     "=== Auto-Discover: Control Transfer Sweep ===",
                                     "  [HIT] GET device descriptor: 18 bytes — 120100020000004009120200000100000001",
                                     "  [HIT] GET config descriptor: 9 bytes — 090219000101008032",
                                     "  [HIT] GET string languages: 4 bytes — 04030904",
                                     "  3 control transfer(s) returned data",
                                     "",
                                     "=== Auto-Discover: Endpoint Drain ===",
                                 }));
}

TEST_F(AutoDiscover, NoInEndpointGivesTheDrainHeadingAlone) {
  root->attach(1, test::no_in_device());
  const Lines out = run(0x1209, 0x0003);
  EXPECT_EQ(out.back(), "=== Auto-Discover: Endpoint Drain ===");
  // Without an IN endpoint no pipe is read at all, rather than being read and returning nothing.
  EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 0u);
}

TEST_F(AutoDiscover, NoHitStillCountsAndAHidDeviceShowsItsReportDescriptor) {
  sim::Device silent = test::no_in_device();
  // Every control transfer times out, yet the count line is still printed, as 0, right after the
  // heading.
  machine->inject({.on = sim::FaultOn::ControlTransfer, .error = platform::kErrorSemTimeout});
  root->attach(1, silent);
  EXPECT_EQ(run(0x1209, 0x0003)[1], "  0 control transfer(s) returned data");
  machine->clear_faults();
  // The fault is cleared before the mouse is attached so that its report descriptor request can
  // answer.
  root->attach(2, test::hid_mouse());
  const Lines out = run(0x046D, 0xC05A);
  EXPECT_TRUE(out[4].starts_with("  [HIT] GET HID report descriptor: 52 bytes — 05010902a101")) << out[4];
}

// An open failure ends the run before either heading. The one line names the device path with
// lower-case VID and PID and points to the missing WinUSB driver.
TEST_F(AutoDiscover, AnOpenFailureIsTheOnlyLine) {
  sim::Device d = test::vendor_device();
  d.service = "usbccgp";
  d.open_error = platform::kErrorAccessDenied;
  root->attach(3, d);
  const Lines out = run(0x16C0, 0x05DC);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].starts_with("  Cannot open: Cannot open '\\\\?\\usb#vid_16c0&pid_05dc#pt-0001#")) << out[0];
  EXPECT_TRUE(out[0].ends_with("' — WinUSB driver not installed (use Zadig)")) << out[0];
}

TEST_F(AutoDiscover, AMissingDeviceIsOneErrorLine) {
  EXPECT_EQ(run(0x16C0, 0x05DC), (Lines{"Error: Device 16C0:05DC not found"}));
}

// A second run on the same device must give the same lines, so nothing from the first run may leak
// into the next.
TEST_F(AutoDiscover, TwoRunsInARowGiveTheSameTranscript) {
  root->attach(3, test::vendor_device());
  const Lines first = run(0x16C0, 0x05DC);
  EXPECT_EQ(run(0x16C0, 0x05DC), first);
}

}  // namespace
}  // namespace varnokt
