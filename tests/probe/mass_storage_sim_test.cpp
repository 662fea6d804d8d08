/*
 * Runs the mass-storage probe against simulated bulk-only disks. The fixture attaches a device
 * with one interface and an IN/OUT bulk pair, hooks a disk model to it, then runs the probe on
 * that device's record and compares the log transcript. The tests also read the machine's call log
 * and the endpoint queues to check which transfers went out, their lengths and timeouts, and that
 * every reply the model queued was consumed.
 */
#include "probe/mass_storage.h"

#include <gtest/gtest.h>

#include "support/class_probe_fixture.h"

namespace varnokt {
namespace {

using test::Transcript;

constexpr std::uint16_t kVid = 0x090C;
const std::string kHeading = "  Mass Storage probe (SCSI INQUIRY via CBW/CSW)";

// The exact 31-byte command wrapper the probe must write to endpoint 0x02.
const Bytes kWrapper{0x55, 0x53, 0x42, 0x43, 0x01, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x80, 0x00, 0x06, 0x12,
                     0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Endpoint 0x81 is where the probe reads and 0x02 where it writes. The second endpoint argument is
// 2 on both, and changing it to 3 on 0x81 makes the probe report no bulk endpoints.
sim::ConfigBuilder bulk_only_interface() {
  return sim::ConfigBuilder(1, 0x80, 100)
      .interface(0, 0, 8, 6, 0x50)
      .endpoint(0x81, 2, 512, 0)
      .endpoint(0x02, 2, 512, 0);
}

class MassStorageProbe : public test::ClassProbeTest {
 protected:
  // A bulk-only disk on WinUSB with this PID.
  sim::Device& disk(std::uint16_t pid, const sim::BulkOnlyDisk& model) {
    sim::Device& d = attach(sim::device(kVid, pid).strings3("Acme", "Flash Disk", "").config(bulk_only_interface()));
    // The returned log records what the model turned away; it is kept so tests can check that it
    // stayed empty.
    models.push_back(sim::speak_bulk_only(d, model));
    return d;
  }
  Transcript probe(std::uint16_t pid) { return run(probe_mass_storage, record(kVid, pid)); }

  std::vector<std::shared_ptr<sim::ModelLog>> models;
  const sim::BulkOnlyDisk acme = sim::flash_disk("ACME", "Flash Disk", "1.00");
};

TEST_F(MassStorageProbe, InquiryThroughTheBulkOnlyTransport) {
  sim::Device& d = disk(0x1000, acme);
  EXPECT_EQ(probe(0x1000), (Transcript{kHeading, "  SCSI INQUIRY success:", "    Vendor:   ACME",
                                       "    Product:  Flash Disk", "    Revision: 1.00"}));
  EXPECT_EQ(d.winusb.written[0x02], std::vector<Bytes>{kWrapper});
  EXPECT_TRUE(models[0]->rejected.empty());
  // One write, the data read and the status read, each 3 s.
  std::vector<std::pair<std::string, std::uint32_t>> transfers;
  for (const auto& c : machine->calls())
    if (c.op == "WinUsb_WritePipe" || c.op == "WinUsb_ReadPipe") {
      transfers.emplace_back(c.op, c.length);
      EXPECT_EQ(c.timeout_ms, 3000u);
    }
  // The probe writes once and reads twice: 36 bytes of inquiry data, then the 13-byte status
  // wrapper.
  EXPECT_EQ(transfers, (std::vector<std::pair<std::string, std::uint32_t>>{
                           {"WinUsb_WritePipe", 31}, {"WinUsb_ReadPipe", 36}, {"WinUsb_ReadPipe", 13}}));
  // An empty queue means the model had nothing left unread after the probe.
  EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
}

TEST_F(MassStorageProbe, ShortRepliesAtEachBoundary) {
  struct Case {
    std::size_t sent;
    Transcript lines;
  };
  // A 20-byte reply cuts the product after its fourth character and leaves no revision. An 8-byte
  // reply, the header alone, still counts as success with empty fields, and 7 bytes is reported as
  // short.
  const Case cases[] = {
      {20, {kHeading, "  SCSI INQUIRY success:", "    Vendor:   ACME", "    Product:  Flas", "    Revision: "}},
      {8, {kHeading, "  SCSI INQUIRY success:", "    Vendor:   ", "    Product:  ", "    Revision: "}},
      {7, {kHeading, "  INQUIRY data: 7 bytes (short)"}},
  };
  std::uint16_t pid = 0x2000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    sim::BulkOnlyDisk model = acme;
    model.inquiry_sent = c.sent;
    // Each case attaches a fresh device under its own PID, 0x2001 to 0x2003, so no model is shared
    // between cases.
    sim::Device& d = disk(++pid, model);
    EXPECT_EQ(probe(pid), c.lines);
    // The status wrapper that follows the data is read on every path.
    EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 2u);
    EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
  }
}

TEST_F(MassStorageProbe, StatusWrapperInPlaceOfTheData) {
  sim::BulkOnlyDisk model = acme;
  model.status_in_place_of_data = true;
  sim::Device& d = disk(0x1000, model);
  EXPECT_EQ(probe(0x1000),
            (Transcript{kHeading, "  INQUIRY returned the command status wrapper instead of data (status 0x01)"}));
  // The status wrapper arrived where the data was expected, so no second read follows and the
  // wrapper's status byte, 0x01, appears in the line.
  EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 1u);
  EXPECT_TRUE(d.winusb.in_queues[0x81].empty());
}

TEST_F(MassStorageProbe, TwoProbesInARowGiveTheSameTranscript) {
  sim::BulkOnlyDisk short_model = acme;
  short_model.inquiry_sent = 5;
  disk(0x1000, acme);
  disk(0x1001, short_model);
  // The second run must match the first, so the earlier probe leaves nothing behind, even with a
  // five-byte reply.
  for (std::uint16_t pid : {std::uint16_t{0x1000}, std::uint16_t{0x1001}}) {
    const Transcript first = probe(pid);
    EXPECT_EQ(probe(pid), first);
  }
}

TEST_F(MassStorageProbe, DataReadFailures) {
  disk(0x1000, acme);
  // The fault hits only the next read on 0x81; the error number, 31 here and 121 below, appears in
  // the line.
  machine->inject({.on = sim::FaultOn::ReadPipe, .port = 0x81, .error = platform::kErrorGenFailure, .times = 1});
  EXPECT_EQ(probe(0x1000),
            (Transcript{kHeading, "  INQUIRY data read failed: ReadPipe EP 0x81 failed: WIN32_ERROR(31)"}));
  machine->inject({.on = sim::FaultOn::ReadPipe, .port = 0x81, .error = platform::kErrorSemTimeout, .times = 1});
  const Transcript timed_out = probe(0x1000);
  EXPECT_EQ(timed_out.back(), "  INQUIRY data read failed: ReadPipe EP 0x81 failed: WIN32_ERROR(121)");
  EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 1u);  // no reset recovery, no status read
}

TEST_F(MassStorageProbe, FailedWrapperWriteReadsNothing) {
  disk(0x1000, acme);
  // With no error given, the failed write reports 31, and nothing is read afterwards.
  machine->inject({.on = sim::FaultOn::WritePipe, .port = 0x02, .times = 1});
  EXPECT_EQ(probe(0x1000), (Transcript{kHeading, "  CBW write failed: WritePipe EP 0x02 failed: WIN32_ERROR(31)"}));
  EXPECT_EQ(machine->count_calls("WinUsb_ReadPipe"), 0u);
}

TEST_F(MassStorageProbe, NoBulkPairSendsNothing) {
  attach(
      sim::device(kVid, 0x3000)
          .config(sim::ConfigBuilder().interface(0, 0, 8, 6, 0x50).endpoint(0x81, 3, 64, 1).endpoint(0x02, 2, 512, 0)));
  EXPECT_EQ(probe(0x3000), (Transcript{kHeading, "  No bulk endpoints found"}));
  EXPECT_EQ(machine->count_calls("CreateFile"), 1u);  // opened first
  EXPECT_EQ(machine->count_calls("WinUsb_WritePipe") + machine->count_calls("WinUsb_ReadPipe"), 0u);
}

TEST_F(MassStorageProbe, ClassDriverCannotBeOpened) {
  // A device under a class driver yields only the open error line after the heading.
  attach(sim::device(kVid, 0x4000).config(bulk_only_interface()).class_driver("USBSTOR"));
  EXPECT_EQ(probe(0x4000), (Transcript{kHeading,
                                       "  Cannot open: Cannot open device 090C:4000 — no WinUSB interface path. Device "
                                       "has a class driver. Use Zadig to install WinUSB for direct access."}));
}

}  // namespace
}  // namespace varnokt
