/*
 * Runs probe_ptp against a simulated still-image camera. Each test checks the transcript lines,
 * the exact containers written to OUT pipe 0x02, and the WinUSB calls the machine records.
 * camera() attaches the device, makes it answer PTP through speak_ptp and keeps the model's log;
 * probe() then runs the probe on a record with the same ids. Injected write faults and altered
 * models show which lines the probe prints on each failure, and that CloseSession still goes out.
 * Several tests also check that IN queue 0x81 is empty afterwards, so no reply is left for a later
 * run to read.
 */
#include "probe/imaging.h"

#include <gtest/gtest.h>

#include "support/class_probe_fixture.h"
#include "support/hex.h"

#include <fmt/format.h>

namespace varnokt {
namespace {

using test::Transcript;

// attach and record both use these ids, so they must match for the probe to find the device.
constexpr std::uint16_t kVid = 0x04A9, kPid = 0x3218;
const std::string kHeading = "  Imaging probe (PTP GetDeviceInfo)";

// The exact command containers the probe must write, compared whole against the OUT pipe's record;
// their sizes, 16 and 12, are the write lengths seen in the transfer list.
const Bytes kOpenSession{0x10, 0, 0, 0, 0x01, 0, 0x02, 0x10, 0x01, 0, 0, 0, 0x01, 0, 0, 0};
const Bytes kGetDeviceInfo{0x0C, 0, 0, 0, 0x01, 0, 0x01, 0x10, 0x02, 0, 0, 0};
const Bytes kCloseSession{0x0C, 0, 0, 0, 0x01, 0, 0x03, 0x10, 0x03, 0, 0, 0};

// Gives the probe bulk IN 0x81 and bulk OUT 0x02 as its pair, plus a type 3 endpoint at 0x83,
// which has no part in the pair.
sim::ConfigBuilder still_image_interface() {
  return sim::ConfigBuilder(1, 0xC0, 1)
      .interface(0, 0, 6, 1, 1)
      .endpoint(0x81, 2, 512, 0)
      .endpoint(0x02, 2, 512, 0)
      .endpoint(0x83, 3, 8, 9);
}

class ImagingProbe : public test::ClassProbeTest {
 protected:
  // The default model answers GetDeviceInfo with sim::ptp_canon_device_info(). The returned log's
  // rejected list stays empty when every command was accepted.
  sim::Device& camera(const sim::PtpCamera& model = {}) {
    sim::Device& d = attach(
        sim::device(kVid, kPid).strings3("Canon Inc.", "Canon Digital Camera", "").config(still_image_interface()));
    log = sim::speak_ptp(d, model);
    return d;
  }
  // The record is built from the ids alone, so it carries none of the attached device's
  // descriptors.
  Transcript probe() { return run(probe_ptp, record(kVid, kPid)); }

  // The lines of a data phase holding `payload`, as the probe prints them.
  static Transcript info_lines(const Bytes& payload) {
    // The received count adds the 12 header bytes to the payload, and the hex dump stops at 64
    // bytes. The version and vendor lines are fixed, so this only fits payloads whose first fields
    // match the default info.
    const std::size_t shown = std::min<std::size_t>(payload.size(), 64);
    return {fmt::format("  GetDeviceInfo: {} bytes received", payload.size() + 12), "  PTP Standard Version : 0.64",
            "  Vendor Extension ID  : 0x0000000B",
            fmt::format("  Device info (first {} bytes): {}", shown, hex_lower(std::span(payload).first(shown)))};
  }

  std::shared_ptr<sim::ModelLog> log;
};

// Appends tail to a copy of head, giving the full transcript of a successful run.
Transcript joined(Transcript head, const Transcript& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Fixes the transfer order and sizes: OpenSession write (16), its response read (512),
// GetDeviceInfo write (12), the data read (65536), its response (32), then the CloseSession write
// (12) and its response (32). Every one uses a 5000 ms timeout.
TEST_F(ImagingProbe, SessionDeviceInfoAndClose) {
  sim::Device& d = camera();
  const Bytes info = sim::ptp_canon_device_info();
  ASSERT_GT(info.size(), 64u);
  EXPECT_EQ(probe(), joined({kHeading, "  OpenSession sent (16 bytes)", "  OpenSession response: 0x2001 (OK)"},
                            info_lines(info)));
  EXPECT_EQ(d.winusb.written[0x02], (std::vector<Bytes>{kOpenSession, kGetDeviceInfo, kCloseSession}));
  EXPECT_TRUE(log->rejected.empty());
  // Every reply the probe caused was read: the response phase and CloseSession's.
  EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
  std::vector<std::pair<std::string, std::uint32_t>> transfers;
  for (const auto& c : machine->calls())
    if (c.op == "WinUsb_WritePipe" || c.op == "WinUsb_ReadPipe") {
      transfers.emplace_back(c.op, c.length);
      EXPECT_EQ(c.timeout_ms, 5000u);
    }
  EXPECT_EQ(transfers, (std::vector<std::pair<std::string, std::uint32_t>>{{"WinUsb_WritePipe", 16},
                                                                           {"WinUsb_ReadPipe", 512},
                                                                           {"WinUsb_WritePipe", 12},
                                                                           {"WinUsb_ReadPipe", 65536},
                                                                           {"WinUsb_ReadPipe", 32},
                                                                           {"WinUsb_WritePipe", 12},
                                                                           {"WinUsb_ReadPipe", 32}}));
}

// Equal transcripts on repeat runs show that each run closes its session and drains every reply it
// caused.
TEST_F(ImagingProbe, TwoProbesInARowGiveTheSameTranscript) {
  camera();
  const Transcript first = probe();
  EXPECT_EQ(probe(), first);
  EXPECT_EQ(probe(), first);
}

// skip 2 lets the first two writes through, so only the third, CloseSession, fails. The session
// stays open, and the second run's OpenSession reply, on line index 2, reports it already open.
TEST_F(ImagingProbe, SessionLeftOpenIsAlreadyOpenNextTime) {
  camera();
  machine->inject({.on = sim::FaultOn::WritePipe, .port = 0x02, .times = 1, .skip = 2});  // CloseSession
  probe();
  const Transcript second = probe();
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(second[2], "  OpenSession response: 0x201E (Session Already Open)");
}

// With the OpenSession write failed, its two lines vanish. GetDeviceInfo and CloseSession are
// still written with the same bytes as in a normal run, transaction ids included.
TEST_F(ImagingProbe, FailedOpenSessionWriteLeavesNoLineAndKeepsTheIds) {
  sim::Device& d = camera();
  machine->inject({.on = sim::FaultOn::WritePipe, .port = 0x02, .times = 1});
  EXPECT_EQ(probe(), joined({kHeading}, info_lines(sim::ptp_canon_device_info())));
  EXPECT_EQ(d.winusb.written[0x02], (std::vector<Bytes>{kGetDeviceInfo, kCloseSession}));
  EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
}

// skip 1 fails the second write, GetDeviceInfo. The error line carries the Win32 code, and
// CloseSession is still written after it.
TEST_F(ImagingProbe, FailedGetDeviceInfoWriteStillClosesTheSession) {
  sim::Device& d = camera();
  machine->inject({.on = sim::FaultOn::WritePipe, .port = 0x02, .times = 1, .skip = 1});
  EXPECT_EQ(probe(), (Transcript{kHeading, "  OpenSession sent (16 bytes)", "  OpenSession response: 0x2001 (OK)",
                                 "  GetDeviceInfo send failed: WritePipe EP 0x02 failed: WIN32_ERROR(31)"}));
  EXPECT_EQ(d.winusb.written[0x02], (std::vector<Bytes>{kOpenSession, kCloseSession}));
  EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
}

// The silent model sends no data phase, so the data read fails with code 121; CloseSession is
// still the last write.
TEST_F(ImagingProbe, DataPhaseThatNeverComes) {
  sim::PtpCamera model;
  model.silent_on_device_info = true;
  sim::Device& d = camera(model);
  EXPECT_EQ(probe(), (Transcript{kHeading, "  OpenSession sent (16 bytes)", "  OpenSession response: 0x2001 (OK)",
                                 "  GetDeviceInfo data read failed: ReadPipe EP 0x81 failed: WIN32_ERROR(121)"}));
  EXPECT_EQ(d.winusb.written[0x02].back(), kCloseSession);
}

// With the response container given in place of data, the probe reports 12 bytes as too short.
TEST_F(ImagingProbe, BareResponseInPlaceOfTheDataIsTooShort) {
  sim::PtpCamera model;
  model.info_without_data = true;
  sim::Device& d = camera(model);
  EXPECT_EQ(probe(), (Transcript{kHeading, "  OpenSession sent (16 bytes)", "  OpenSession response: 0x2001 (OK)",
                                 "  GetDeviceInfo: 12 bytes (too short)"}));
  // No response phase after a bare header: it was the response.
  EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 3u);
  EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
}

// A data container of the bare header is still a data phase: its response
// follows and must be read, or every later run reads one reply too early.
TEST_F(ImagingProbe, EmptyDataContainerIsFollowedByItsResponse) {
  sim::PtpCamera model;
  model.device_info = {};
  sim::Device& d = camera(model);
  const Transcript expected{kHeading, "  OpenSession sent (16 bytes)", "  OpenSession response: 0x2001 (OK)",
                            "  GetDeviceInfo: 12 bytes (too short)"};
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    // Clearing the calls makes each run's reads counted alone. The same four reads on every run
    // show that the response after the empty data is consumed each time.
    machine->clear_calls();
    EXPECT_EQ(probe(), expected);
    EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
    std::vector<std::uint32_t> reads;
    for (const auto& c : machine->calls())
      if (c.op == "WinUsb_ReadPipe") reads.push_back(c.length);
    EXPECT_EQ(reads, (std::vector<std::uint32_t>{512, 65536, 32, 32}));
  }
  EXPECT_TRUE(log->rejected.empty());
}

// A response container where the data should be is longer than the header
// when it carries parameters; it is still no data phase.
TEST_F(ImagingProbe, ResponseWithParametersInPlaceOfTheDataReadsNoResponsePhase) {
  // Skips speak_ptp's replies and queues fixed ones keyed on the bytes written. GetDeviceInfo gets
  // a 16-byte response container carrying one parameter instead of data.
  sim::Device& d = camera();
  const Bytes ok{0x0C, 0, 0, 0, 0x03, 0, 0x01, 0x20, 0x01, 0, 0, 0};
  const Bytes failed_with_parameter{0x10, 0, 0, 0, 0x03, 0, 0x02, 0x20, 0x02, 0, 0, 0, 0x07, 0, 0, 0};
  // Assigning on_write replaces the handler camera() installed, so only these two writes get
  // replies.
  d.winusb.on_write = [&](sim::Device& dev, std::uint8_t, const Bytes& data) {
    if (data == kOpenSession) dev.winusb.in_queues[0x81].push_back(ok);
    if (data == kGetDeviceInfo) dev.winusb.in_queues[0x81].push_back(failed_with_parameter);
  };
  const Transcript t = probe();
  EXPECT_EQ(t.back(), "  GetDeviceInfo: 16 bytes received");
  EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 3u);  // OpenSession's, the data phase's, CloseSession's
}

// Five payload bytes (17 in all) give only the received line. After a sixth byte is added and the
// model reinstalled on the same device, the field and dump lines appear.
TEST_F(ImagingProbe, FieldLinesNeedSixPayloadBytes) {
  sim::PtpCamera model;
  model.device_info = {0x64, 0x00, 0x0B, 0x00, 0x00};
  camera(model);
  const Transcript five = probe();
  EXPECT_EQ(five.back(), "  GetDeviceInfo: 17 bytes received");
  machine->find(kVid, kPid)->winusb.on_write = nullptr;
  model.device_info.push_back(0x00);
  log = sim::speak_ptp(*machine->find(kVid, kPid), model);
  EXPECT_EQ(probe(), joined({kHeading, "  OpenSession sent (16 bytes)", "  OpenSession response: 0x2001 (OK)"},
                            info_lines(model.device_info)));
}

// Without a bulk OUT endpoint, the device is still opened once, but no pipe is written or read.
TEST_F(ImagingProbe, NoBulkPairOpensAndSendsNothing) {
  attach(sim::device(kVid, kPid)
             .config(sim::ConfigBuilder().interface(0, 0, 6, 1, 1).endpoint(0x81, 2, 512, 0).endpoint(0x83, 3, 8, 9)));
  EXPECT_EQ(probe(), (Transcript{kHeading, "  No bulk endpoints found for PTP session"}));
  EXPECT_EQ(machine->count_calls("CreateFile"), 1u);
  EXPECT_EQ(machine->count_calls("WinUsb_WritePipe") + machine->count_calls("WinUsb_ReadPipe"), 0u);
}

// A device bound to a class driver has no WinUSB path, so the probe prints the open error and
// stops.
TEST_F(ImagingProbe, ClassDriverCannotBeOpened) {
  attach(sim::device(kVid, kPid).config(still_image_interface()).class_driver("usbscan"));
  EXPECT_EQ(probe(), (Transcript{kHeading,
                                 "  Cannot open: Cannot open device 04A9:3218 — no WinUSB interface path. Device has "
                                 "a class driver. Use Zadig to install WinUSB for direct access."}));
}

}  // namespace
}  // namespace varnokt
