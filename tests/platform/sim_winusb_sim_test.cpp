// The simulated WinUSB must behave as a device does where the probes lean
// on it: lengths and time-outs on record, silence as a time-out, a read
// shorter than the packet, and faults on one request or one pipe transfer.
#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "support/text.h"
#include "usb/winusb/winusb.h"

namespace varnokt {
namespace {

using namespace std::chrono_literals;

class SimWinUsb : public ::testing::Test {
 protected:
  // Device 1209:0001 on port 1 has one vendor-class interface with IN endpoints 0x81 and 0x82 and
  // OUT endpoint 0x02. Device 1209:0002 on port 2 has no configuration. Paths 0 and 1 are taken as
  // ports 1 and 2.
  void SetUp() override {
    auto& root = machine->add_controller().root_hub();
    dev = &root.attach(1, sim::device(0x1209, 0x0001)
                              .config(sim::ConfigBuilder()
                                          .interface(0, 0, 0xFF, 0, 0)
                                          .endpoint(0x81, 2, 512, 0)
                                          .endpoint(0x82, 2, 512, 0)
                                          .endpoint(0x02, 2, 512, 0)));
    other = &root.attach(2, sim::device(0x1209, 0x0002));
    sim::install(machine);
    const auto paths = platform::device_interface_paths(platform::kGuidUsbDevice);
    record.winusb_path = utf16_to_utf8(paths.at(0));
    other_record.winusb_path = utf16_to_utf8(paths.at(1));
    // Replies are keyed by request, and the same vendor request answers differently on each
    // device, which the fault tests use to tell them apart.
    dev->winusb.control_replies[kVendor] = {1, 2, 3, 4};
    dev->winusb.control_replies[kOther] = {9, 9};
    other->winusb.control_replies[kVendor] = {5, 6};
    handle = std::move(*open_device_interface(record));
    // Drops the calls made while opening, so each test sees only its own.
    machine->clear_calls();
  }
  void TearDown() override {
    // Checks, after releasing the fixture's handle, that no handle is still open on the machine.
    handle.release();
    EXPECT_EQ(machine->open_handles(), 0u);
    sim::install(nullptr);
  }
  // A control IN with room for 64 bytes and a time-out of 3, recorded as 3000 ms.
  Result<Bytes> vendor(const WinUsbHandle& h, const sim::ControlKey& k = kVendor) {
    return control_transfer(h, k.request_type, k.request, k.value, k.index, 64, 3);
  }
  std::string read_text(std::uint8_t ep, std::size_t length) {
    auto r = read_pipe(handle, ep, length, 200ms);
    // Returns the hex of the bytes read within 200 ms, "empty" for zero bytes, or the error text,
    // so each case compares as one string.
    return r ? hex_of(*r) : r.error().message;
  }
  static std::string hex_of(const Bytes& b) {
    std::string s;
    for (auto x : b) s += fmt::format("{:02x}", x);
    return s.empty() ? "empty" : s;
  }

  // Request type, request, value and index of a control request.
  static constexpr sim::ControlKey kVendor{0xC0, 0x01, 0, 0};
  static constexpr sim::ControlKey kOther{0xC0, 0x02, 0, 0};
  std::shared_ptr<sim::Machine> machine = std::make_shared<sim::Machine>();
  sim::Device* dev = nullptr;
  sim::Device* other = nullptr;
  UsbDevice record, other_record;
  WinUsbHandle handle;
};

TEST_F(SimWinUsb, EveryTransferRecordsItsLengthAndTheTimeoutInForce) {
  dev->winusb.in_queues[0x81] = {{1}};
  ASSERT_TRUE(control_transfer(handle, 0xC0, 0x01, 0, 0, 64, 3));
  ASSERT_TRUE(control_transfer(handle, 0x80, 0x06, 0x0100, 0, 18, 5));
  ASSERT_TRUE(control_transfer(handle, 0x80, 0x00, 0, 0, 0, 5));
  // Asks for 0x3FFFC bytes though only one is queued, so the record holds the length asked for.
  ASSERT_TRUE(read_pipe(handle, 0x81, 0x3FFFC, 200ms));
  ASSERT_TRUE(write_pipe(handle, 0x02, Bytes{1, 2, 3}, 3));
  struct Seen {
    std::string op;
    std::uint32_t length, timeout_ms;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  // Pipe policy calls are left out, which leaves the transfers with the time-out each ran under.
  for (const auto& c : machine->calls())
    if (c.op != "WinUsb_SetPipePolicy") seen.push_back({c.op, c.length, c.timeout_ms});
  EXPECT_EQ(seen, (std::vector<Seen>{{"WinUsb_ControlTransfer", 64, 3000},
                                     {"WinUsb_ControlTransfer", 18, 5000},
                                     {"WinUsb_ControlTransfer", 0, 5000},
                                     {"WinUsb_ReadPipe", 0x3FFFC, 200},
                                     {"WinUsb_WritePipe", 3, 3000}}));
}

TEST_F(SimWinUsb, TimeoutsAreKeptPerPipeAndPerOpenInterface) {
  ASSERT_TRUE(control_transfer(handle, 0xC0, 0x01, 0, 0, 64, 3));
  // A second open of the same device keeps its own time-out state, apart from the first handle's 3
  // s.
  auto second = std::move(*open_device_interface(record));
  std::uint32_t got = 0;
  ASSERT_TRUE(platform::winusb_control_transfer(second.interface_handle(), {0xC0, 0x01, 0, 0, 4}, {}, got));
  EXPECT_EQ(machine->calls().back().timeout_ms, 0u);  // nothing set on this interface yet
}

TEST_F(SimWinUsb, ARequestTheDeviceNeverAnswersTimesOut) {
  // A silent request ends in error 121 and a request not among the replies in error 31, while the
  // device's other requests still answer.
  dev->winusb.control_silent.insert(kOther);
  EXPECT_EQ(vendor(handle, kOther).error().message, "Control IN failed: WIN32_ERROR(121)");
  EXPECT_EQ(vendor(handle, {0xC0, 0x7F, 0, 0}).error().message, "Control IN failed: WIN32_ERROR(31)");  // unknown: stall
  EXPECT_EQ(vendor(handle)->size(), 4u);
}

TEST_F(SimWinUsb, OnlyTheInterfacesPipesInTheirDirectionTakeTransfers) {
  dev->winusb.in_steady[0x81] = {1};
  dev->winusb.in_steady[0x83] = {1};  // data, but no such endpoint
  EXPECT_EQ(read_text(0x81, 64), "01");
  // Reads take only IN endpoints the interface declares: 0x83 has data but no endpoint, and 0x02
  // is an OUT pipe. Writes likewise take only 0x02.
  EXPECT_EQ(read_text(0x83, 64), "ReadPipe EP 0x83 failed: WIN32_ERROR(87)");
  EXPECT_EQ(read_text(0x02, 64), "ReadPipe EP 0x02 failed: WIN32_ERROR(87)");
  const auto written = [&](std::uint8_t ep) {
    const auto r = write_pipe(handle, ep, Bytes{1, 2}, 3);
    return r ? fmt::format("{} bytes", *r) : r.error().message;
  };
  EXPECT_EQ(written(0x02), "2 bytes");
  EXPECT_EQ(written(0x81), "WritePipe EP 0x81 failed: WIN32_ERROR(87)");
  EXPECT_EQ(written(0x03), "WritePipe EP 0x03 failed: WIN32_ERROR(87)");
  EXPECT_EQ(dev->winusb.written.size(), 1u);  // nothing reached another pipe
}

TEST_F(SimWinUsb, AShortReadLeavesTheRestOfThePacketForTheNextRead) {
  dev->winusb.in_queues[0x81] = {{1, 2, 3, 4, 5, 6}, {7}};
  // A 4-byte read takes the first 4 bytes of the 6-byte packet, and the next read gets only its
  // last 2, not merged with the following packet. An empty queue then times out.
  EXPECT_EQ(read_text(0x81, 4), "01020304");
  EXPECT_EQ(read_text(0x81, 64), "0506");
  EXPECT_EQ(read_text(0x81, 64), "07");
  EXPECT_EQ(read_text(0x81, 64), "ReadPipe EP 0x81 failed: WIN32_ERROR(121)");
}

TEST_F(SimWinUsb, SteadyDataAnswersEveryReadOnceTheQueueIsEmpty) {
  dev->winusb.in_queues[0x81] = {{0xAA}};
  // Queued packets are served first. The steady packet then answers every read, each read starting
  // it over unless a cut packet has bytes left.
  dev->winusb.in_steady[0x81] = {1, 2, 3};
  EXPECT_EQ(read_text(0x81, 64), "aa");
  EXPECT_EQ(read_text(0x81, 64), "010203");
  EXPECT_EQ(read_text(0x81, 2), "0102");
  EXPECT_EQ(read_text(0x81, 64), "03");  // the rest of the cut packet comes first
  EXPECT_EQ(read_text(0x81, 64), "010203");
}

struct ControlFaultCase {
  const char* name;
  sim::FaultAction action;
  // The Win32 error for a Fail action, or the byte count for a Short one.
  std::uint32_t error, bytes;
  const char* expected;  // of the faulted request
};

class SimWinUsbControlFault : public SimWinUsb, public ::testing::WithParamInterface<ControlFaultCase> {};

TEST_P(SimWinUsbControlFault, HitsOnlyTheChosenRequestOfTheChosenDevice) {
  const auto& c = GetParam();
  // The fault matches only paths containing pid_0001 and only the kVendor request, once.
  machine->inject({.on = sim::FaultOn::ControlTransfer, .target_contains = "pid_0001", .request = kVendor,
                   .action = c.action, .error = c.error, .bytes = c.bytes, .times = 1});
  auto other_handle = std::move(*open_device_interface(other_record));
  EXPECT_EQ(hex_of(*vendor(other_handle)), "0506");  // another device
  EXPECT_EQ(hex_of(*vendor(handle, kOther)), "0909");  // another request
  const auto faulted = vendor(handle);
  EXPECT_EQ(faulted ? hex_of(*faulted) : faulted.error().message, c.expected);
  EXPECT_EQ(hex_of(*vendor(handle)), "01020304");  // times = 1: the next one is answered
}

// Fail carries an error code, Short answers the first 3 of the 4 reply bytes, and Empty answers
// zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Actions, SimWinUsbControlFault,
    ::testing::Values(
        ControlFaultCase{"Stall", sim::FaultAction::Fail, 31, 0, "Control IN failed: WIN32_ERROR(31)"},
        ControlFaultCase{"Timeout", sim::FaultAction::Fail, 121, 0, "Control IN failed: WIN32_ERROR(121)"},
        ControlFaultCase{"Short", sim::FaultAction::Short, 0, 3, "010203"},
        ControlFaultCase{"Empty", sim::FaultAction::Empty, 0, 0, "empty"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimWinUsb, AFaultCanHitTheNthTransferOfOnePipe) {
  dev->winusb.in_steady[0x81] = {1, 2, 3};
  dev->winusb.in_steady[0x82] = {4};
  // skip = 2 lets the first two reads of pipe 0x81 through and fails the third; times = 1 ends the
  // fault there.
  machine->inject({.on = sim::FaultOn::ReadPipe, .port = 0x81, .error = 121, .times = 1, .skip = 2});
  EXPECT_EQ(read_text(0x81, 64), "010203");
  EXPECT_EQ(read_text(0x82, 64), "04");  // another pipe does not count
  EXPECT_EQ(read_text(0x81, 64), "010203");
  EXPECT_EQ(read_text(0x81, 64), "ReadPipe EP 0x81 failed: WIN32_ERROR(121)");
  EXPECT_EQ(read_text(0x81, 64), "010203");
}

TEST_F(SimWinUsb, ShortAndEmptyPipeFaults) {
  dev->winusb.in_queues[0x81] = {{1, 2, 3, 4}, {5}};
  machine->inject({.on = sim::FaultOn::ReadPipe, .action = sim::FaultAction::Empty, .times = 1});
  EXPECT_EQ(read_text(0x81, 64), "empty");  // the queue stays as it is
  // Short cuts the next packet to 2 bytes and drops its other 2, so the read after gets the
  // following packet.
  machine->inject({.on = sim::FaultOn::ReadPipe, .action = sim::FaultAction::Short, .bytes = 2, .times = 1});
  EXPECT_EQ(read_text(0x81, 64), "0102");  // the device ended its packet early
  EXPECT_EQ(read_text(0x81, 64), "05");
  // A short write delivers only the first byte, and write_pipe reports 1.
  machine->inject({.on = sim::FaultOn::WritePipe, .action = sim::FaultAction::Short, .bytes = 1, .times = 1});
  EXPECT_EQ(*write_pipe(handle, 0x02, Bytes{7, 8, 9}, 3), 1u);
  EXPECT_EQ(dev->winusb.written[0x02].back(), (Bytes{7}));
  // Without an action, the error alone fails the transfer, as with the read fault above.
  machine->inject({.on = sim::FaultOn::WritePipe, .error = 31, .times = 1});
  EXPECT_EQ(write_pipe(handle, 0x02, Bytes{7}, 3).error().message, "WritePipe EP 0x02 failed: WIN32_ERROR(31)");
}

}  // namespace
}  // namespace varnokt
