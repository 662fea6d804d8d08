/*
 * Runs probe_ccid end to end against a simulated reader and compares whole transcripts and what
 * went over the pipes. The fixture attaches a device with a CCID interface, a class descriptor and
 * bulk endpoints 0x02 and 0x82, and lets a reader model answer them. That model sets the
 * IccPowerOn reply and the replies to the two APDUs. Tests vary the model, drop an endpoint or
 * inject pipe faults to check that each failure gives its own line and that a lying length never
 * prints bytes beyond the reply.
 */
#include "probe/ccid_probe.h"

#include <gtest/gtest.h>

#include "support/class_probe_fixture.h"

namespace varnokt {
namespace {

using test::Transcript;

constexpr std::uint16_t kVid = 0x072F;
const std::string kHeading = "  CCID probe (Smart Card — IccPowerOn + ATR)";
// The lines for ccid_class_descriptor(0x0110, 0x000404BE, 271), which every reader the fixture
// attaches carries.
const Transcript kDescriptorLines{"  CCID descriptor: bcdCCID=1.10  dwMaxMessageLength=271", "  dwFeatures: 0x000404BE",
                                  "    Auto parameter negotiation", "    Auto ICC activation", "    Extended APDU"};

// The blocks the probe writes to EP 0x02, in order: IccPowerOn, then SELECT MF and GET DATA (CPLC)
// as XfrBlocks with 1 in byte 6.
const Bytes kPowerOn{0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kSelectBlock{0x6F, 7, 0, 0, 0, 0, 1, 0, 0, 0, 0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
const Bytes kCplcBlock{0x6F, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0x80, 0xCA, 0x9F, 0x7F, 0x00};
const Bytes kAtr{0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00,
                 0x03, 0x06, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x6A};

// A reply header saying `length` whatever follows it.
Bytes reply(std::uint32_t length, const Bytes& data, std::uint8_t status = 0) {
  // Status goes in byte 7; resize then copy places `data` at offset 10.
  Bytes r{0x80,
          static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 24),
          0,
          0,
          status,
          0,
          0};
  r.resize(10 + data.size());
  std::copy(data.begin(), data.end(), r.begin() + 10);
  return r;
}

sim::CcidReader card_in_slot() {
  sim::CcidReader reader;
  reader.atr = kAtr;
  // Replies are keyed by the exact APDU bytes the probe frames in its XfrBlocks.
  reader.card_replies[{0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}] = {0x90, 0x00};
  reader.card_replies[{0x80, 0xCA, 0x9F, 0x7F, 0x00}] = {0x9F, 0x7F, 0x2A, 0x40, 0x90, 0x90, 0x00};
  return reader;
}

class CcidProbe : public test::ClassProbeTest {
 protected:
  // Each call attaches a fresh device under the given product ID and repoints `log` at that
  // device's model log.
  sim::Device& reader(std::uint16_t pid, const sim::CcidReader& model) {
    sim::Device& d = attach(sim::device(kVid, pid)
                                .usb(0x0110)
                                .strings3("ACS", "ACR38U-CCID", "")
                                .config(sim::ConfigBuilder(1, 0x80, 25)
                                            .interface(0, 0, 0x0B, 0, 0)
                                            .raw(sim::ccid_class_descriptor(0x0110, 0x000404BE, 271))
                                            .endpoint(0x02, 2, 64, 0)
                                            .endpoint(0x82, 2, 64, 0)
                                            .endpoint(0x83, 3, 8, 16)));
    log = sim::speak_ccid(d, model);
    return d;
  }
  Transcript probe(std::uint16_t pid) { return run(probe_ccid, record(kVid, pid)); }

  std::shared_ptr<sim::ModelLog> log;
};

Transcript joined(std::initializer_list<Transcript> parts) {
  Transcript all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(CcidProbe, DescriptorPowerOnAtrAndTwoApdus) {
  sim::Device& d = reader(0x90CC, card_in_slot());
  EXPECT_EQ(probe(0x90CC),
            joined({{kHeading},
                    kDescriptorLines,
                    {"  IccPowerOn response type: 0x80", "  Status: 0x00  Error: 0x00",
                     "  ATR (20 bytes): 3b8f8001804f0ca000000306030001000000006a", "  TS: 0x3B — Direct convention",
                     "  T0: 0x8F — 15 historical bytes", "  SELECT MF → status 0x00: 9000",
                     "  GET DATA (CPLC) → status 0x00: 9f7f2a40909000"}}));
  EXPECT_EQ(d.winusb.written[0x02], (std::vector<Bytes>{kPowerOn, kSelectBlock, kCplcBlock}));
  EXPECT_TRUE(log->rejected.empty());
  for (const auto& c : machine->calls()) {
    if (c.op == "WinUsb_ReadPipe") {
      // 272 is one more than the 271 dwMaxMessageLength in the class descriptor.
      EXPECT_EQ(c.length, 272u);
    }
    if (c.op == "WinUsb_ReadPipe" || c.op == "WinUsb_WritePipe") {
      EXPECT_EQ(c.timeout_ms, 5000u);
    }
  }
  // One read per written block: power-on, SELECT and CPLC.
  EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 3u);
}

TEST_F(CcidProbe, NoCardStillSendsBothApdus) {
  // A default CcidReader has no ATR, so power-on reports status 0x42 and error 0xFE. Both APDUs
  // are still sent and each is reported with no data.
  sim::Device& d = reader(0x90CC, sim::CcidReader{});
  EXPECT_EQ(probe(0x90CC),
            joined({{kHeading},
                    kDescriptorLines,
                    {"  IccPowerOn response type: 0x80", "  Status: 0x42  Error: 0xFE",
                     "  SELECT MF → status 0x42 (no data)", "  GET DATA (CPLC) → status 0x42 (no data)"}}));
  EXPECT_EQ(d.winusb.written[0x02].size(), 3u);
}

TEST_F(CcidProbe, LyingLengthsNeverReadPastTheReply) {
  struct Case {
    const char* name;
    Bytes power_on;
    Transcript after_status;  // the lines after the status line
  };
  // Only the IccPowerOn reply varies. xfr_reply claims 300 bytes but carries 20, so both APDU
  // lines read no data. A one-byte ATR is printed, while an over-long or wrapping length prints no
  // ATR lines at all.
  const Case cases[] = {
      {"one-byte ATR", reply(1, {0x3F}), {"  ATR (1 bytes): 3f", "  TS: 0x3F — Inverse convention"}},
      {"300 said, 20 came", reply(300, Bytes(20, 0x3B)), {}},
      {"wraps in 32 bits", reply(0xFFFFFFF8, {}), {}},
      {"wraps with data", reply(0xFFFFFFF6, {0x3B, 0x00}), {}},
  };
  // ++pid gives each case its own device, 0x1001 to 0x1004.
  std::uint16_t pid = 0x1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::CcidReader model = card_in_slot();
    model.power_on_reply = c.power_on;
    model.xfr_reply = reply(300, Bytes(20, 0x90));
    reader(++pid, model);
    EXPECT_EQ(probe(pid),
              joined({{kHeading},
                      kDescriptorLines,
                      {"  IccPowerOn response type: 0x80", "  Status: 0x00  Error: 0x00"},
                      c.after_status,
                      {"  SELECT MF → status 0x00 (no data)", "  GET DATA (CPLC) → status 0x00 (no data)"}}));
  }
}

TEST_F(CcidProbe, ShortPowerOnReplySendsNoApdu) {
  sim::CcidReader model = card_in_slot();
  // Nine bytes, one short of the ten-byte reply header.
  model.power_on_reply = Bytes{0x80, 0, 0, 0, 0, 0, 0, 0, 0};
  sim::Device& d = reader(0x90CC, model);
  EXPECT_EQ(probe(0x90CC), joined({{kHeading}, kDescriptorLines, {"  IccPowerOn response too short: 9 bytes"}}));
  EXPECT_EQ(d.winusb.written[0x02].size(), 1u);
}

TEST_F(CcidProbe, PowerOnFailures) {
  reader(0x90CC, card_in_slot());
  // One WritePipe failure on EP 0x02 stops the first probe at the send. The next probe then meets
  // one ReadPipe time-out (121) on EP 0x82 instead.
  machine->inject({.on = sim::FaultOn::WritePipe, .port = 0x02, .times = 1});
  EXPECT_EQ(
      probe(0x90CC),
      joined({{kHeading}, kDescriptorLines, {"  IccPowerOn send failed: WritePipe EP 0x02 failed: WIN32_ERROR(31)"}}));
  machine->inject({.on = sim::FaultOn::ReadPipe, .port = 0x82, .error = platform::kErrorSemTimeout, .times = 1});
  EXPECT_EQ(
      probe(0x90CC),
      joined({{kHeading}, kDescriptorLines, {"  IccPowerOn read failed: ReadPipe EP 0x82 failed: WIN32_ERROR(121)"}}));
  // No APDU block was written after either failure.
  EXPECT_EQ(machine->count_calls("WinUsb_WritePipe"), 1u);
}

TEST_F(CcidProbe, FailedExchangeIsSilentAndTheSecondIsStillSent) {
  reader(0x90CC, card_in_slot());
  // skip = 1 lets the IccPowerOn write through and fails the next one, the SELECT MF block, whose
  // exchange then prints nothing.
  machine->inject({.on = sim::FaultOn::WritePipe, .port = 0x02, .times = 1, .skip = 1});
  const Transcript t = probe(0x90CC);
  EXPECT_EQ(t.back(), "  GET DATA (CPLC) → status 0x00: 9f7f2a40909000");
  EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.find("SELECT MF") != l.npos; }), 0);
}

TEST_F(CcidProbe, TwoProbesInARowGiveTheSameTranscript) {
  reader(0x90CC, card_in_slot());
  const Transcript first = probe(0x90CC);
  // The same simulated reader probed twice must give identical output, so nothing carries over
  // between probes.
  EXPECT_EQ(probe(0x90CC), first);
}

TEST_F(CcidProbe, NoBulkPairAfterTheDescriptorLines) {
  // Only bulk IN 0x82 exists, with no bulk OUT, so the descriptor lines print but nothing is
  // written.
  attach(sim::device(kVid, 0x2000)
             .config(sim::ConfigBuilder()
                         .interface(0, 0, 0x0B, 0, 0)
                         .raw(sim::ccid_class_descriptor(0x0110, 0x000404BE, 271))
                         .endpoint(0x82, 2, 64, 0)
                         .endpoint(0x83, 3, 8, 16)));
  EXPECT_EQ(probe(0x2000), joined({{kHeading}, kDescriptorLines, {"  No bulk endpoints found for CCID"}}));
  EXPECT_EQ(machine->count_calls("WinUsb_WritePipe"), 0u);
}

TEST_F(CcidProbe, ClassDriverCannotBeOpened) {
  // This config carries no class descriptor, and the transcript is just the heading and the open
  // error.
  attach(sim::device(kVid, 0x3000).config(sim::ConfigBuilder().interface(0, 0, 0x0B, 0, 0)).class_driver("usbccid"));
  EXPECT_EQ(probe(0x3000), (Transcript{kHeading,
                                       "  Cannot open: Cannot open device 072F:3000 — no WinUSB interface path. Device "
                                       "has a class driver. Use Zadig to install WinUSB for direct access."}));
}

}  // namespace
}  // namespace varnokt
