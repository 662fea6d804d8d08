// Whole transcripts of the deep probe against simulated devices, and the
// requests, lengths and time-outs they sent on the simulated machine's record.
#include <algorithm>

#include <gtest/gtest.h>

#include "probe/generic.h"
#include "probe/hid.h"
#include "support/probe_devices.h"
#include "usb/enumerate/find_device.h"

namespace varnokt {
namespace {

using test::Transfer;
using Lines = std::vector<std::string>;

class DeepProbe : public test::ProbeSimTest {
 protected:
  // Runs the deep probe, expects the run itself to succeed and returns the fixture's collected
  // lines.
  Lines probe(std::uint16_t vid, std::uint16_t pid) {
    const Result<void> done = run_probe(vid, pid, sink());
    EXPECT_TRUE(done.has_value());
    return lines;
  }
  // The lines from the class probe heading on.
  Lines class_part(const Lines& all) {
    // From the first class probe heading to the end. With no heading, find_if returns end and the
    // result is empty.
    const auto at = std::ranges::find_if(all, [](const auto& l) { return l.starts_with("\n=== Class Probe: "); });
    return Lines(at, all.end());
  }
};

// The full dump of test::vendor_device: device descriptor, strings including index 4, and both
// alternate settings of interface 0 with their Extra bytes in hex.
const Lines kVendorDump{
    "=== 16C0:05DC  Port chain: [1, 3] ===",
    "=== Device Descriptor ===",
    "  idVendor          0x16C0",
    "  idProduct         0x05DC",
    "  bcdUSB            1.1",
    "  bDeviceClass      0xFF  (Vendor-Specific)",
    "  bDeviceSubClass   0x00",
    "  bDeviceProtocol   0x00",
    "  bMaxPacketSize0   8",
    "  bNumConfigurations 1",
    "  iManufacturer     Acme",
    "  iProduct          Probe Target",
    "  iSerialNumber     PT-0001",
    "  [str 4] build 42",
    "\n  === Configuration 1 ===",
    "    bNumInterfaces      2",
    "    Self-powered        true",
    "    Remote Wakeup       false",
    "    Max Power           100 mA",
    "\n    --- Interface 0.0 ---",
    "      bInterfaceClass    0xFF  (Vendor-Specific)",
    "      bInterfaceSubClass 0x01",
    "      bInterfaceProtocol 0x02",
    "      bNumEndpoints      3",
    "      Extra: 0541010203",
    "      EP 0x81 [IN Interrupt] MaxPkt=8 Interval=10",
    "      EP 0x02 [OUT Bulk] MaxPkt=64 Interval=0",
    "      EP 0x83 [IN Bulk] MaxPkt=64 Interval=0",
    "        Extra: 04250100",
    "\n    --- Interface 0.1 ---",
    "      bInterfaceClass    0xFF  (Vendor-Specific)",
    "      bInterfaceSubClass 0x01",
    "      bInterfaceProtocol 0x02",
    "      bNumEndpoints      2",
    "      EP 0x84 [IN Isochronous] MaxPkt=192 Interval=1",
    "      EP 0x81 [IN Interrupt] MaxPkt=8 Interval=10",
};

// The drain line for EP 0x83 states all 100 bytes but shows only the first 32 in hex, unlike
// control hit lines, which are never cut. EP 0x81 appears twice because both settings list it.
// Isochronous EP 0x84 is read but gives no line.
const Lines kVendorSweep{
    "\n=== Class Probe: Vendor-Specific ===",
    "  Vendor sweep (auto-discover)",
    "  [HIT] GET Version: 4 bytes — 76312e30",
    "  [HIT] Prolific GET Version: 4 bytes — 00010000",
    "  [HIT] GET device descriptor: 18 bytes — 12011001ff000008c016dc05000101020301",
    "",
    "  Endpoint drain:",
    "  [HIT] EP 0x81 [Interrupt] 8 bytes — 0102030405060708",
    "  [HIT] EP 0x83 [Bulk] 100 bytes — 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
    "  [HIT] EP 0x81 [Interrupt] 8 bytes — 0102030405060708",
};

// The whole transcript is the dump immediately followed by the class part.
TEST_F(DeepProbe, VendorDeviceDumpSweepAndDrain) {
  root->attach(3, test::vendor_device());
  Lines expected = kVendorDump;
  expected.insert(expected.end(), kVendorSweep.begin(), kVendorSweep.end());
  EXPECT_EQ(probe(0x16C0, 0x05DC), expected);
}

TEST_F(DeepProbe, SweepAndDrainSendTheirLengthsAndTimeouts) {
  root->attach(3, test::vendor_device());
  // Clearing after attach leaves only the probe's own calls on the record.
  machine->clear_calls();
  probe(0x16C0, 0x05DC);
  // The record holds twelve IN control requests at 3000 ms each, then one read per IN endpoint
  // entry at 200 ms. Each read asks for four times MaxPkt: 8 gives 32, 64 gives 256, 192 gives
  // 768.
  EXPECT_EQ(test::transfers(*machine), (std::vector<Transfer>{
                                           {"ctrl C0 01 0000 0000", 64, 3000},
                                           {"ctrl C0 BF 0001 0000", 8, 3000},
                                           {"ctrl C0 40 0000 0000", 64, 3000},
                                           {"ctrl C0 05 0001 0000", 8, 3000},
                                           {"ctrl C0 FF 0370 0000", 4, 3000},
                                           {"ctrl C0 09 0000 0000", 4, 3000},
                                           {"ctrl C0 20 0000 0000", 4, 3000},
                                           {"ctrl C0 90 5152 0000", 128, 3000},
                                           {"ctrl C1 01 0000 0000", 64, 3000},
                                           {"ctrl 80 00 0000 0000", 2, 3000},
                                           {"ctrl 80 06 0100 0000", 18, 3000},
                                           {"ctrl A0 01 0000 0000", 64, 3000},
                                           // Every IN entry of every setting, repeated addresses again.
                                           {"read 81", 32, 200},
                                           {"read 83", 256, 200},
                                           {"read 84", 768, 200},
                                           {"read 81", 32, 200},
                                       }));
}

TEST_F(DeepProbe, NoHitSaysSoAndTheDrainReadsControlAndHugeEndpoints) {
  // Endpoint 0x85 has type 0 (Control) and 0x86 type 1 with MaxPkt 0xFFFF, so the drain reads
  // both. The only vendor reply is all zeros, leaving GET device descriptor the sole hit.
  sim::Device d = sim::device(0x1209, 0x0010).cls(0xFF, 0, 0).config(
      sim::ConfigBuilder().interface(0, 0, 0xFF, 0, 0).endpoint(0x85, 0, 64, 0).endpoint(0x86, 1, 0xFFFF, 1));
  d.winusb.control_replies[{0xC0, 0x01, 0, 0}] = {0, 0, 0, 0};  // all zeros is no hit
  d.winusb.in_steady[0x85] = {0x42};
  d.winusb.in_steady[0x86] = {};  // a zero-length packet gives no line
  root->attach(1, d);
  machine->clear_calls();
  EXPECT_EQ(class_part(probe(0x1209, 0x0010)), (Lines{
                                                   "\n=== Class Probe: Vendor-Specific ===",
                                                   "  Vendor sweep (auto-discover)",
                                                   "  [HIT] GET device descriptor: 18 bytes — "
                                                   "12010002ff00004009121000000100000001",
                                                   "",
                                                   "  Endpoint drain:",
                                                   "  [HIT] EP 0x85 [Control] 1 bytes — 42",
                                               }));
  const auto t = test::transfers(*machine);
  EXPECT_EQ(t.back(), (Transfer{"read 86", 262140, 200}));  // 4 × 0xFFFF, counted in 32 bits

  // With no vendor replies and the descriptor request failing, nothing answers with data, and the
  // no-response line stands at index 2 in place of any hit.
  machine->find(0x1209, 0x0010)->winusb.control_replies.clear();
  machine->inject({.on = sim::FaultOn::ControlTransfer, .request = sim::ControlKey{0x80, 0x06, 0x0100, 0}});
  EXPECT_EQ(class_part(probe(0x1209, 0x0010))[2], "  No vendor control requests responded with data");
}

TEST_F(DeepProbe, AVanishedDeviceLeavesOneErrorLine) {
  auto log = make_shared_log();
  // The device was never attached, so the lookup fails before any CreateFile and the log holds a
  // single error line.
  run_deep_probe(log, 0x0ABC, 0x00EF);
  EXPECT_EQ(log_snapshot(*log), (Lines{"Error: Device 0ABC:00EF not found"}));
  EXPECT_EQ(machine->count_calls("CreateFile"), 0u);
}

TEST_F(DeepProbe, ADeviceWithoutAWinUsbPathCannotBeOpenedAndTheRunSucceeds) {
  // A class driver and no WinUSB path make the open fail inside the class part, yet the deep probe
  // run does not end on an Error line.
  root->attach(2, test::no_in_device().class_driver("usbser"));
  EXPECT_EQ(class_part(probe(0x1209, 0x0003)),
            (Lines{"\n=== Class Probe: Vendor-Specific ===", "  Vendor sweep (auto-discover)",
                   "  Cannot open: Cannot open device 1209:0003 — no WinUSB interface path. Device has a class driver. "
                   "Use Zadig to install WinUSB for direct access."}));
  auto log = make_shared_log();
  run_deep_probe(log, 0x1209, 0x0003);
  EXPECT_FALSE(log_snapshot(*log).back().starts_with("Error: "));
}

TEST_F(DeepProbe, ADriverThatWillNotInitialiseIsReportedAsTheOpenFailure) {
  sim::Device d = test::vendor_device();
  // With service HidUsb the open reaches WinUsb_Initialize, which fails. The class part is then
  // the heading, the sweep line and that one error.
  d.service = "HidUsb";
  root->attach(3, d);
  const Lines tail = class_part(probe(0x16C0, 0x05DC));
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_EQ(tail[2], "  Cannot open: WinUsb_Initialize failed: Incorrect function. (0x80070001) — device may not have "
                     "WinUSB driver");
}

TEST_F(DeepProbe, DeviceClassZeroWithAHidInterfaceRunsTheHidProbe) {
  root->attach(1, test::hid_mouse());
  const Lines all = probe(0x046D, 0xC05A);
  EXPECT_EQ(all[5], "  bDeviceClass      0x00  (Unknown)");
  const Lines tail = class_part(all);
  ASSERT_GE(tail.size(), 7u);
  EXPECT_EQ(Lines(tail.begin(), tail.begin() + 7),
            (Lines{"\n=== Class Probe: HID ===",
                   "  HID probe (Report Descriptor decode)",
                   "  Interface 0 — requesting 52 byte report descriptor",
                   "  Report descriptor: 52 bytes",
                   "  Raw: 05010902a1010901a100050919012903150025019503750181029501750581030501093009310938158125"
                   "7f750895038106c0c0",
                   "",
                   "  Decoded items:"}));
  EXPECT_EQ(tail.size(), 7u + 27u + 1u);  // every item, then the input report
  // Item 20 is the 0x15 item with data byte 0x81, shown as 129.
  EXPECT_EQ(tail[7 + 20], "    Logical Minimum (129)                    0x00000081 (129)");
  EXPECT_EQ(tail.back(), "  GET_REPORT (input 0): 01000000");
}

TEST_F(DeepProbe, TwoRunsInARowGiveTheSameTranscript) {
  root->attach(1, test::hid_mouse());
  root->attach(3, test::vendor_device());
  // Each device is probed twice in a row, and the second transcript must equal the first.
  for (auto [vid, pid] : {std::pair<std::uint16_t, std::uint16_t>{0x046D, 0xC05A}, {0x16C0, 0x05DC}}) {
    const Lines first = probe(vid, pid);
    EXPECT_EQ(probe(vid, pid), first) << vid;
  }
}

class HidProbe : public test::ProbeSimTest {
 protected:
  // Attaches the device on port 1, finds its record, clears the call record and calls probe_hid
  // directly. The output therefore has no dump, and the transfers are only the HID probe's.
  Lines run(const sim::Device& d) {
    root->attach(1, d);
    const std::optional<UsbDevice> record = find_device(d.vid(), d.pid());
    EXPECT_TRUE(record.has_value());
    machine->clear_calls();
    probe_hid(*record, sink());
    return lines;
  }
};

TEST_F(HidProbe, EachInterfaceInOrderAndGetReportAfterAFailedDescriptor) {
  const Lines consumer{"  Report descriptor: 6 bytes",
                       "  Raw: 050c0901a101",
                       "",
                       "  Decoded items:",
                       "    Usage Page (Consumer)                    0x0000000C (12)",
                       "    Usage (Pointer)                          0x00000001 (1)",
                       "    Collection (Application)                 0x00000001 (1)"};
  // Interface 0's report descriptor request fails with error 31, yet its GET_REPORT is still sent.
  Lines expected{"  HID probe (Report Descriptor decode)",
                 "  Interface 0 — requesting 63 byte report descriptor",
                 "  GET_REPORT_DESCRIPTOR failed: Control IN failed: WIN32_ERROR(31)",
                 "  GET_REPORT (input 0): 0000040000000000",
                 "  Interface 1 — requesting 6 byte report descriptor"};
  expected.insert(expected.end(), consumer.begin(), consumer.end());
  expected.push_back("  Interface 1 — requesting 6 byte report descriptor");  // its alternate setting 1
  expected.insert(expected.end(), consumer.begin(), consumer.end());
  EXPECT_EQ(run(test::hid_keyboard()), expected);
  // Each report descriptor request (81 06 2200) carries the interface number in wIndex and the
  // length from that interface's HID descriptor. Each GET_REPORT (A1 01 0100) asks for 64 bytes,
  // and every transfer uses a 5000 ms time-out.
  EXPECT_EQ(test::transfers(*machine), (std::vector<Transfer>{
                                           {"ctrl 81 06 2200 0000", 63, 5000},
                                           {"ctrl A1 01 0100 0000", 64, 5000},
                                           {"ctrl 81 06 2200 0001", 6, 5000},
                                           {"ctrl A1 01 0100 0001", 64, 5000},
                                           {"ctrl 81 06 2200 0001", 6, 5000},
                                           {"ctrl A1 01 0100 0001", 64, 5000},
                                       }));
}

TEST_F(HidProbe, ATimedOutDescriptorRequestIsReportedAndTheProbeGoesOn) {
  // Only interface 0's report descriptor request times out (121). GET_REPORT still follows, giving
  // four lines in all.
  machine->inject({.on = sim::FaultOn::ControlTransfer, .request = test::report_descriptor_request(0),
                   .error = platform::kErrorSemTimeout});
  const Lines out = run(test::hid_mouse());
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2], "  GET_REPORT_DESCRIPTOR failed: Control IN failed: WIN32_ERROR(121)");
  EXPECT_EQ(out[3], "  GET_REPORT (input 0): 01000000");
}

TEST_F(HidProbe, OddHidDescriptorsAndACutReportDescriptor) {
  const Lines out = run(test::hid_oddities());
  EXPECT_EQ(out[1], "  Interface 0 — requesting 512 byte report descriptor");  // a 7-byte HID descriptor is skipped
  EXPECT_EQ(out[2], "  Report descriptor: 52 bytes");
  // Interface 1 asks for 0 bytes and gets an empty response. Interface 2's last item, 0x26,
  // announces two data bytes, but only 0xFF remains.
  const Lines tail(out.end() - 12, out.end());
  EXPECT_EQ(tail, (Lines{"  Interface 1 — requesting 0 byte report descriptor",
                         "  Report descriptor: empty response",
                         "  Interface 2 — requesting 12 byte report descriptor",
                         "  Report descriptor: 12 bytes",
                         "  Raw: 050c0901a1011581750826ff",
                         "",
                         "  Decoded items:",
                         "    Usage Page (Consumer)                    0x0000000C (12)",
                         "    Usage (Pointer)                          0x00000001 (1)",
                         "    Collection (Application)                 0x00000001 (1)",
                         "    Logical Minimum (129)                    0x00000081 (129)",
                         "    Report Size (8 bits)                     0x00000008 (8)"}));  // the cut 26 FF gives none
  EXPECT_EQ(test::transfers(*machine)[0], (Transfer{"ctrl 81 06 2200 0000", 512, 5000}));
  // Index 2 is interface 1's zero-length report descriptor request.
  EXPECT_EQ(test::transfers(*machine)[2], (Transfer{"ctrl 81 06 2200 0001", 0, 5000}));
}

TEST_F(HidProbe, AnOpenFailureEndsTheProbe) {
  // An open failure leaves only the heading and the error: no interface lines follow.
  EXPECT_EQ(run(test::hid_mouse().class_driver("HidUsb")),
            (Lines{"  HID probe (Report Descriptor decode)",
                   "  Cannot open: Cannot open device 046D:C05A — no WinUSB interface path. Device has a class driver. "
                   "Use Zadig to install WinUSB for direct access."}));
}

}  // namespace
}  // namespace varnokt
