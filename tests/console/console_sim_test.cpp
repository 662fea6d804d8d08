// The transfer console against the bench's console device: what each typed
// command sends, what it answers, and what it records.
#include "console/console_command.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/hex.h"
#include "support/sim_machine.h"

namespace varnokt {
namespace {

using namespace std::chrono_literals;

// These IDs match the console bench attached in SetUp, so commands reach that device.
constexpr std::uint16_t kVid = 0x1209;
constexpr std::uint16_t kPid = 0xC0DE;

// The transfer a command made, as the simulated WinUSB records it.
struct Sent {
  std::string op;  // empty: nothing was sent
  std::uint32_t code = 0;   // control: bmRequestType << 8 | bRequest
  std::uint16_t value = 0;  // control: wValue
  std::uint32_t port = 0;   // control: wIndex; pipe transfers: the endpoint
  std::uint32_t length = 0; // control: wLength; pipe transfers: the buffer size
};

// The expected code packs bmRequestType into the high byte and bRequest into the low byte, as
// check compares it against the simulator's record.
Sent ctrl(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index, std::uint16_t length) {
  return {"WinUsb_ControlTransfer", std::uint32_t{type} << 8 | request, value, index, length};
}
// For pipe transfers the expected code is also the buffer length, because check compares the code
// for every transfer kind.
Sent read(std::uint8_t pipe, std::uint32_t length) { return {"WinUsb_ReadPipe", length, 0, pipe, length}; }
Sent write(std::uint8_t pipe, std::uint32_t length) { return {"WinUsb_WritePipe", length, 0, pipe, length}; }
// An empty op makes check require that no transfer call was made at all.
const Sent kNothing{};

// Bytes from..from+count-1 as the console prints them.
std::string run(std::uint8_t from, std::size_t count) {
  // The bench's bulk-in data continues from where the last read stopped. Reads of 12, 8, 64 and 16
  // bytes therefore start at 0x00, 0x0C, 0x14 and 0x54 (0x14 + 64). For example, run(0x0C, 8) is
  // "0c0d0e0f10111213".
  Bytes b(count);
  for (std::size_t i = 0; i < count; ++i) b[i] = static_cast<std::uint8_t>(from + i);
  return hex_lower(b);
}

// One typed line, the single transfer it should cause, the reply text and the direction written to
// the capture.
struct Step {
  std::string input;
  Sent sent;
  std::string reply;
  std::string direction;
};

class Console : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    // One bench device hangs off port 1 of a new controller's root hub, and every test in this
    // fixture talks to it.
    bench = &sim::attach_console_bench(*machine, machine->add_controller(2).root_hub(), 1);
  }

  // Submits one line and checks every trace it leaves.
  void check(const Step& s) {
    SCOPED_TRACE(s.input);
    // Clearing the call log first means only this command's calls are inspected.
    machine->clear_calls();
    std::string input = s.input;
    const std::size_t before = history.entries.size();
    ASSERT_TRUE(submit_console_command(input, history, captures, kVid, kPid));
    EXPECT_EQ(input, "");
    ASSERT_EQ(history.entries.size(), before + 1);
    const ConsoleEntry& entry = history.entries.back();
    EXPECT_EQ(entry.reply, s.reply);
    // Each command adds a capture whose label is the command, with endpoint 0 and no request. Its
    // length and lowercase-hex payload describe the reply text's bytes, not the device data.
    const CapturedTransfer record = captures_snapshot(captures).back();
    EXPECT_EQ(record.label, entry.command);
    EXPECT_EQ(record.direction, s.direction);
    EXPECT_EQ(record.endpoint, 0);
    EXPECT_EQ(record.request, std::nullopt);
    EXPECT_EQ(record.length, s.reply.size());
    EXPECT_EQ(record.payload, hex_lower({reinterpret_cast<const std::uint8_t*>(s.reply.data()), s.reply.size()}));

    // Only the three WinUSB transfer calls are kept; opening and lookup calls are ignored.
    std::vector<sim::Call> transfers;
    for (const auto& c : machine->calls())
      if (c.op == "WinUsb_ControlTransfer" || c.op == "WinUsb_ReadPipe" || c.op == "WinUsb_WritePipe")
        transfers.push_back(c);
    if (s.sent.op.empty()) {
      EXPECT_TRUE(transfers.empty()) << transfers.front().op;
    } else {
      ASSERT_EQ(transfers.size(), 1u);
      const sim::Call& c = transfers[0];
      EXPECT_EQ(c.op, s.sent.op);
      EXPECT_EQ(c.code, s.sent.code);
      EXPECT_EQ(c.port, s.sent.port);
      EXPECT_EQ(c.length, s.sent.length);
      if (c.op == "WinUsb_ControlTransfer") {
        EXPECT_EQ(c.value, s.sent.value);
      }
      // Each transfer is made with a 3000 ms timeout.
      EXPECT_EQ(c.timeout_ms, 3000u);
    }
    // Opened for this command alone.
    EXPECT_EQ(machine->open_handles(), 0u);
    EXPECT_EQ(machine->open_winusb_interfaces(), 0u);
  }

  sim::Device* bench = nullptr;
  ConsoleHistory history;
  CaptureList captures;
};

TEST_F(Console, EachCommandSendsRepliesAndRecords) {
  const std::string empty_ctrl = "[0 bytes \xE2\x80\x94 empty response]";
  const std::string usage_ctrl = "Usage: ctrl <bmRT> <bReq> <wVal> <wIdx> [len]";
  const std::string stalled_ctrl = "Error: Control IN failed: WIN32_ERROR(31)";
  const std::string eight = "[8 bytes] 564b010200001020";
  // The steps share one bench and run in order, so earlier steps shape later replies. Bulk-in data
  // advances, and the read after "bulk-out 02 a1B2c3" echoes those bytes. A control read with no
  // length asks for 64 bytes. "1C0" sends only its low byte C0. A wIndex of 10000 is too wide and
  // goes out as 0, and a bad length "zz" becomes 0. A line starting with "ctrl" or "bulk-in"
  // records IN even when the word is unknown, as "ctrlx" and "bulk-inx" show. Other lines, "CTRL"
  // included, record OUT.
  const Step steps[] = {
      // Control transfers. bmRequestType and bRequest are 16-bit numbers of
      // which the low byte goes out; the length is hexadecimal.
      {"ctrl C0 01 0000 0000 8", ctrl(0xC0, 0x01, 0, 0, 8), eight, "IN"},
      {"ctrl C0 01 0 0", ctrl(0xC0, 0x01, 0, 0, 64), eight, "IN"},  // 64 asked, 8 answered
      {"ctrl 1C0 01 0 0", ctrl(0xC0, 0x01, 0, 0, 64), eight, "IN"},
      {"ctrl +C0 +02 0 0", ctrl(0xC0, 0x02, 0, 0, 64), "[2 bytes] 1234", "IN"},
      {"ctrl C0 01 0 0 12", ctrl(0xC0, 0x01, 0, 0, 0x12), eight, "IN"},
      {"ctrl C0 01 0 0 zz", ctrl(0xC0, 0x01, 0, 0, 0), empty_ctrl, "IN"},
      {"ctrl C0 03 0 0", ctrl(0xC0, 0x03, 0, 0, 64), empty_ctrl, "IN"},
      {"ctrl C0 01 FFFF 10000", ctrl(0xC0, 0x01, 0xFFFF, 0, 64), stalled_ctrl, "IN"},
      // Not numbers: 0x prefix, too wide, a lone plus. Each is 0, an OUT
      // request, which without a length sends no data stage.
      {"ctrl 0xC0 01 0 0", ctrl(0x00, 0x01, 0, 0, 0), stalled_ctrl, "IN"},
      {"ctrl 10000 01 0 0", ctrl(0x00, 0x01, 0, 0, 0), stalled_ctrl, "IN"},
      {"ctrl + 01 0 0", ctrl(0x00, 0x01, 0, 0, 0), stalled_ctrl, "IN"},
      {"ctrl 40 01 1 0 4", ctrl(0x40, 0x01, 1, 0, 4), "[4 bytes] 00000000", "IN"},
      {"ctrl 40 01 1 0", ctrl(0x40, 0x01, 1, 0, 0), empty_ctrl, "IN"},
      {"ctrl C0 55 0 0", ctrl(0xC0, 0x55, 0, 0, 64), stalled_ctrl, "IN"},
      {"ctrl C0 01 0", kNothing, usage_ctrl, "IN"},
      // Bulk-in: a decimal length; an endpoint too wide is 0x81, a length
      // that is no 64-bit number is 64.
      {"bulk-in 81 64", read(0x81, 64), "[4 bytes] deadbeef", "IN"},
      {"bulk-in 81 64", read(0x81, 64), "[0 bytes]", "IN"},
      {"bulk-in 81 12", read(0x81, 12), "[12 bytes] " + run(0x00, 12), "IN"},
      {"bulk-in 181 8", read(0x81, 8), "[8 bytes] " + run(0x0C, 8), "IN"},
      {"bulk-in 81 18446744073709551616", read(0x81, 64), "[64 bytes] " + run(0x14, 64), "IN"},
      {"bulk-in 81 16777217", kNothing, "Error: ReadPipe EP 0x81 failed: WIN32_ERROR(87)", "IN"},
      {"bulk-in 81 18446744073709551615", kNothing, "Error: ReadPipe EP 0x81 failed: WIN32_ERROR(87)", "IN"},
      {"bulk-in 81 64", read(0x81, 64), "[16 bytes] " + run(0x54, 16), "IN"},
      {"bulk-in 81 64", read(0x81, 64), "Error: ReadPipe EP 0x81 failed: WIN32_ERROR(121)", "IN"},
      {"bulk-in 83 8", read(0x83, 8), "Error: ReadPipe EP 0x83 failed: WIN32_ERROR(31)", "IN"},
      {"bulk-in 85 8", read(0x85, 8), "Error: ReadPipe EP 0x85 failed: WIN32_ERROR(87)", "IN"},
      {"bulk-in 81", kNothing, "Usage: bulk-in <ep_hex> <length>", "IN"},
      // Bulk-out: one payload token; bad hex sends nothing.
      {"bulk-out 02 a1B2c3", write(0x02, 3), "[sent 3 bytes]", "OUT"},
      {"bulk-in 81 64", read(0x81, 64), "[3 bytes] a1b2c3", "IN"},  // the bench echoes 02 on 81
      {"bulk-out 02 a1b2c", kNothing, "Hex decode error: Odd number of digits", "OUT"},
      {"bulk-out 02 0g", kNothing, "Hex decode error: Invalid character 'g' at position 1", "OUT"},
      {"bulk-out 02 01 02 03", write(0x02, 1), "[sent 1 bytes]", "OUT"},
      {"bulk-out 1FF 05", write(0x02, 1), "[sent 1 bytes]", "OUT"},
      {"bulk-out 04 010203", write(0x04, 3), "[sent 3 bytes]", "OUT"},  // the driver's 4096 is no count of ours
      {"bulk-out 05 01", write(0x05, 1), "Error: WritePipe EP 0x05 failed: WIN32_ERROR(87)", "OUT"},
      {"bulk-out 02", kNothing, "Usage: bulk-out <ep_hex> <hex_payload>", "OUT"},
      // The other words send nothing.
      {"  claim \t", kNothing, "Interface claiming not needed on Windows WinUSB", "OUT"},
      {"release", kNothing, "Interface release not needed on Windows WinUSB", "OUT"},
      {"CTRL C0 01 0 0", kNothing, "Unknown command 'CTRL'. Use: ctrl / bulk-in / bulk-out / claim / release", "OUT"},
      {"ctrlx 1", kNothing, "Unknown command 'ctrlx'. Use: ctrl / bulk-in / bulk-out / claim / release", "IN"},
      {"bulk-inx", kNothing, "Unknown command 'bulk-inx'. Use: ctrl / bulk-in / bulk-out / claim / release", "IN"},
  };
  for (const auto& s : steps) check(s);

  // The bench holds the data stages of the two vendor OUT requests that answered without error:
  // four zero bytes, then none.
  EXPECT_EQ(bench->winusb.control_out[0].second, (sim::Bytes{0, 0, 0, 0}));
  EXPECT_EQ(bench->winusb.control_out[1].second, sim::Bytes{});
  // Only writes that were sent reach endpoint 0x02. The two lines with bad hex add nothing, and
  // "01 02 03" sends just its first token.
  EXPECT_EQ(bench->winusb.written[0x02],
            (std::vector<sim::Bytes>{{0xA1, 0xB2, 0xC3}, {0x01}, {0x05}}));
  // The command stored in history has its surrounding white space trimmed, tab included.
  EXPECT_EQ(history.entries[36].command, "claim");
}

TEST_F(Console, EmptyRepliesAreRecordedByTheirText) {
  std::string input = "ctrl C0 03 0 0";
  submit_console_command(input, history, captures, kVid, kPid);
  input = "bulk-in 81 4";
  submit_console_command(input, history, captures, kVid, kPid);
  input = "bulk-in 81 4";
  submit_console_command(input, history, captures, kVid, kPid);
  const auto records = captures_snapshot(captures);
  ASSERT_EQ(records.size(), 3u);
  // The first reply is the empty control response text: 28 bytes, as measured by the reply text
  // rather than the data.
  EXPECT_EQ(records[0].length, 28u);  // the dash is three bytes
  // The second bulk-in read of 4 gets no data, and its "[0 bytes]" text is 9 bytes, which is 18
  // hex digits.
  EXPECT_EQ(records[2].length, 9u);
  EXPECT_EQ(records[2].payload, "5b302062797465735d");
  EXPECT_EQ(records[2].payload.size(), 18u);
}

TEST_F(Console, ABlankLineChangesNothing) {
  // Tabs and no-break spaces count as blank as well. The call returns false and leaves the typed
  // text as it was.
  for (std::string input : {"", "   ", "\t\xC2\xA0"}) {
    const std::string typed = input;
    EXPECT_FALSE(submit_console_command(input, history, captures, kVid, kPid));
    EXPECT_EQ(input, typed);
  }
  EXPECT_TRUE(history.entries.empty());
  EXPECT_TRUE(captures_snapshot(captures).empty());
  // A blank line stops before any device lookup, so no process is started.
  EXPECT_EQ(machine->count_calls("CreateProcess"), 0u);  // not even an enumeration
}

TEST_F(Console, AMissingDeviceAndOneThatWillNotOpenAnswerEveryCommand) {
  std::string input = "claim";
  // No device carries this PID, so the reply is a "not found" line that still gets recorded.
  submit_console_command(input, history, captures, 0x1209, 0xFFFF);
  EXPECT_EQ(history.entries.back().reply, "Device 1209:FFFF not found");

  machine->add_controller(2).root_hub().attach(1, sim::device(0x046D, 0xC077).class_driver("HidUsb"));
  // A device bound to a class driver cannot be opened. Every command, even an unknown word, gets
  // the same open failure, is recorded and clears the input.
  for (const char* command : {"claim", "frobnicate", "ctrl C0 01 0 0"}) {
    input = command;
    submit_console_command(input, history, captures, 0x046D, 0xC077);
    EXPECT_EQ(history.entries.back().reply,
              "Cannot open: Cannot open device 046D:C077 \xE2\x80\x94 no WinUSB interface path. Device has a class "
              "driver. Use Zadig to install WinUSB for direct access.");
    EXPECT_EQ(input, "");
  }
  // One capture for the missing device plus three for the unopenable one.
  EXPECT_EQ(captures_snapshot(captures).size(), 4u);
  EXPECT_EQ(machine->open_handles(), 0u);
}

TEST_F(Console, RecordsTheWallClockInMilliseconds) {
  // ts_ms is the wall clock as milliseconds since the Unix epoch.
  machine->set_wall_clock(std::chrono::system_clock::time_point(1234567890123ms));
  std::string input = "claim";
  submit_console_command(input, history, captures, kVid, kPid);
  EXPECT_EQ(captures_snapshot(captures).back().ts_ms, 1234567890123u);
  // A time before the epoch clamps to 0, and 1500 µs truncates to 1 ms.
  EXPECT_EQ(unix_ms(std::chrono::system_clock::time_point(-5ms)), 0u);
  EXPECT_EQ(unix_ms(std::chrono::system_clock::time_point(1500us)), 1u);
}

}  // namespace
}  // namespace varnokt
