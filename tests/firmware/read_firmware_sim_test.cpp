/*
 * Drives read_firmware against simulated devices and checks its whole log, the control transfers
 * it sent and the file it wrote. Each read clears the call record first, so the later call filters
 * see only that run. Logs follow four strategies in order: a string sweep, the BOS descriptor,
 * vendor GET requests, then the DFU upload with its state checks, abort handling, size limit and
 * save. The shared transcripts hold the lines a plain DFU device gives before its DFU section.
 */
#include "firmware/read_firmware.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/class_probe_fixture.h"

namespace varnokt {
namespace {

using test::Transcript;

constexpr std::uint16_t kVid = 0x0483;

// Byte i is (i * 7 + 3) mod 256, so the pattern repeats only every 256 bytes. Within a 200-byte
// image, a block sent out of place therefore shows up.
Bytes image_of(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// Returns nullopt when the file cannot be opened, which tells a missing file apart from an empty
// one.
std::optional<Bytes> file_bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

const Transcript kNoExtraStrings{"=== Strategy 1: String Descriptor Sweep ===",
                                 "  No extra strings found (indices 4-15 empty)"};
const Transcript kNothingUntilDfu{"\n=== Strategy 2: BOS Descriptor ===", "  BOS descriptor not supported",
                                  "\n=== Strategy 3: Vendor GET Patterns ===", "  No vendor version requests responded",
                                  "\n=== Strategy 4: DFU Upload ==="};

Transcript joined(std::initializer_list<Transcript> parts) {
  Transcript all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class ReadFirmware : public test::ClassProbeTest {
 protected:
  // A device in DFU mode: interface 0 of class 0xFE/0x01 with the
  // functional descriptor (or none) in its extra bytes.
  sim::Device& dfu_device(std::uint16_t pid, const sim::DfuMemory& memory, bool functional = true) {
    sim::ConfigBuilder config(1, 0xC0, 50);
    config.interface(memory.interface_number, 0, 0xFE, 1, 2);
    if (functional) config.raw(sim::dfu_functional_descriptor(memory.transfer_size));
    sim::Device& d = attach(sim::device(kVid, pid).strings3("STMicroelectronics", "DFU in FS Mode", "").config(config));
    // dfu is replaced on each call, so after several devices it follows only the last one
    // attached.
    dfu = sim::speak_dfu(d, memory);
    return d;
  }
  Transcript read(std::uint16_t pid, const std::string& path) {
    Transcript lines;
    // Without this clear, uploads() and the other call checks would also count transfers from
    // earlier reads.
    machine->clear_calls();
    read_firmware(kVid, pid, path, [&](std::string line) { lines.push_back(std::move(line)); });
    return lines;
  }
  std::string path(const std::string& name) const {
    std::filesystem::create_directories(machine->temp_folder());
    return (machine->temp_folder() / name).string();
  }
  // The DFU_UPLOAD requests as (wValue, wIndex, wLength).
  std::vector<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>> uploads() const {
    std::vector<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>> out;
    // code holds bmRequestType in its high byte and bRequest in its low byte, so 0xA102 is type
    // 0xA1 with request 2. The interface number, wIndex, is carried in port.
    for (const auto& c : machine->calls())
      if (c.op == "WinUsb_ControlTransfer" && c.code == 0xA102) out.emplace_back(c.value, c.port, c.length);
    return out;
  }

  std::shared_ptr<sim::DfuLog> dfu;
};

// 200 bytes in 64-byte blocks means three full blocks of 192 bytes and a short one of 8. The short
// block ends the upload, so there are four requests with wValue 0 to 3. Every control transfer
// carries a 5000 ms timeout.
TEST_F(ReadFirmware, WholeImageInBlocksWithTheBlockNumberCountingUp) {
  const Bytes image = image_of(200);
  dfu_device(0xDF11, {.image = image});
  const std::string file = path("fw.bin");
  EXPECT_EQ(read(0xDF11, file), joined({kNoExtraStrings,
                                        kNothingUntilDfu,
                                        {"  DFU interface found (wTransferSize = 64)", "  DFU state: 2 (dfuIDLE)",
                                         "  DFU upload complete: 200 bytes in 4 blocks",
                                         "  Format identified: Unknown binary", "  Saved to: " + file}}));
  EXPECT_EQ(uploads(), (std::vector<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>>{
                           {0, 0, 64}, {1, 0, 64}, {2, 0, 64}, {3, 0, 64}}));
  EXPECT_EQ(file_bytes(file), image);
  for (const auto& c : machine->calls())
    if (c.op == "WinUsb_ControlTransfer") {
      EXPECT_EQ(c.timeout_ms, 5000u);
    }
  EXPECT_EQ(dfu->aborts, 0u);  // a short block is the normal end
}

// Line five from the end is the interface line when the run closes with the state, complete,
// format and saved lines. The second device lacks the descriptor, so it gets 64, and its 100 bytes
// take two requests: 64 bytes, then 36.
TEST_F(ReadFirmware, TransferSizeFromTheFunctionalDescriptorOrSixtyFour) {
  dfu_device(0x0001, {.image = image_of(100), .interface_number = 2, .transfer_size = 2048});
  const Transcript t = read(0x0001, path("a.bin"));
  EXPECT_EQ(t[t.size() - 5], "  DFU interface found (wTransferSize = 2048)");
  EXPECT_EQ(uploads(), (std::vector<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>>{{0, 2, 2048}}));
  dfu_device(0x0002, {.image = image_of(100)}, false);
  const Transcript without = read(0x0002, path("b.bin"));
  EXPECT_EQ(without[without.size() - 5], "  DFU interface found (wTransferSize = 64)");
  EXPECT_EQ(uploads().size(), 2u);
}

// With wTransferSize 0, the first request asks for nothing and gets nothing. The upload therefore
// ends at 0 bytes, and no file is created.
TEST_F(ReadFirmware, TransferSizeZeroReturnsNothing) {
  dfu_device(0xDF11, {.image = image_of(200), .transfer_size = 0});
  const std::string file = path("zero.bin");
  EXPECT_EQ(read(0xDF11, file), joined({kNoExtraStrings,
                                        kNothingUntilDfu,
                                        {"  DFU interface found (wTransferSize = 0)", "  DFU state: 2 (dfuIDLE)",
                                         "  DFU upload returned 0 bytes — device may not be in DFU upload mode"}}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Each case stops right after its state line with no upload request. This covers dfuERROR, the
// out-of-range 11 and appIDLE.
TEST_F(ReadFirmware, DeviceNotReady) {
  dfu_device(0x0010, {.image = image_of(200), .state = 10});
  dfu_device(0x0011, {.image = image_of(200), .state = 11});
  dfu_device(0x0000, {.image = image_of(200), .state = 0});
  const Transcript not_ready{"  Device not in DFU upload-ready state (need dfuIDLE/dfuUPLOAD-IDLE)"};
  const std::pair<std::uint16_t, const char*> cases[] = {{0x0010, "  DFU state: 10 (dfuERROR)"},
                                                         {0x0011, "  DFU state: 11 (Unknown)"},
                                                         {0x0000, "  DFU state: 0 (appIDLE)"}};
  for (const auto& [pid, state] : cases) {
    const Transcript t = read(pid, path("x.bin"));
    EXPECT_EQ(Transcript(t.end() - 2, t.end()), (Transcript{state, not_ready[0]}));
    EXPECT_TRUE(uploads().empty());
  }
}

// The stall at block 2 comes after 128 bytes. Those bytes are saved and marked partial, and one
// abort puts the device back in state 2. This device ignores block numbers, so the full image on
// the second run proves the abort reset its position.
TEST_F(ReadFirmware, StallAtBlockTwoSavesAPartialDumpAndAborts) {
  const Bytes image = image_of(200);
  dfu_device(0xDF11, {.image = image, .honours_block_number = false, .stall_at_block = 2, .stalls = 1});
  const std::string file = path("fw.bin");
  EXPECT_EQ(read(0xDF11, file),
            joined({kNoExtraStrings,
                    kNothingUntilDfu,
                    {"  DFU interface found (wTransferSize = 64)", "  DFU state: 2 (dfuIDLE)",
                     "  DFU upload stopped after 2 blocks (128 bytes): Control IN failed: WIN32_ERROR(31)",
                     "  Format identified: Unknown binary", "  Saved to: " + file + " (partial)"}}));
  EXPECT_EQ(file_bytes(file), Bytes(image.begin(), image.begin() + 128));
  EXPECT_EQ(dfu->aborts, 1u);
  EXPECT_EQ(dfu->state, 2);
  // The next run starts at the image's beginning, although the device
  // ignores the block number.
  const Transcript again = read(0xDF11, file);
  EXPECT_EQ(again[again.size() - 3], "  DFU upload complete: 200 bytes in 4 blocks");
  EXPECT_EQ(file_bytes(file), image);
}

// State 9 with cursor 128 stands for an upload left midway; reading on would start at byte 128.
// DFU_ABORT is sent first, so the file matches the whole image. The abort carries wValue 0, the
// interface in wIndex, and no data.
TEST_F(ReadFirmware, UploadLeftInProgressIsAbortedFirst) {
  const Bytes image = image_of(200);
  dfu_device(0xDF11, {.image = image, .honours_block_number = false});
  dfu->state = 9;  // a previous host stopped after two blocks
  dfu->cursor = 128;
  const std::string file = path("fw.bin");
  const Transcript t = read(0xDF11, file);
  EXPECT_EQ(
      Transcript(t.end() - 5, t.end()),
      (Transcript{"  DFU state: 9 (dfuUPLOAD-IDLE)", "  DFU_ABORT sent: the upload starts from the image's beginning",
                  "  DFU upload complete: 200 bytes in 4 blocks", "  Format identified: Unknown binary",
                  "  Saved to: " + file}));
  EXPECT_EQ(file_bytes(file), image);
  // DFU_ABORT: 0x21, 6, wValue 0, the interface, no data.
  const auto calls = machine->calls();
  const auto abort = std::find_if(calls.begin(), calls.end(), [](const sim::Call& c) {
    return c.op == "WinUsb_ControlTransfer" && c.code == 0x2106;
  });
  ASSERT_NE(abort, calls.end());
  EXPECT_EQ(abort->value, 0);
  EXPECT_EQ(abort->port, 0u);
  EXPECT_EQ(abort->length, 0u);
}

// The DFU_GETSTATUS requests, in order, and where the first DFU_ABORT came.
TEST_F(ReadFirmware, AbortIsCheckedByAStatusBeforeTheUpload) {
  dfu_device(0xDF11, {.image = image_of(200), .honours_block_number = false});
  dfu->state = 9;
  dfu->cursor = 128;
  read(0xDF11, path("fw.bin"));
  std::vector<std::uint32_t> codes;
  for (const auto& c : machine->calls())
    if (c.op == "WinUsb_ControlTransfer" && (c.code == 0xA103 || c.code == 0x2106 || c.code == 0xA102))
      codes.push_back(c.code);
  ASSERT_GE(codes.size(), 4u);
  // The order is a status read, the abort, a second status read that confirms the state, and only
  // then the first upload.
  EXPECT_EQ(std::vector<std::uint32_t>(codes.begin(), codes.begin() + 4),
            (std::vector<std::uint32_t>{0xA103, 0x2106, 0xA103, 0xA102}));
}

// The device ignores the abort and stays in state 9. The read stops before uploading, so the old
// three bytes stay in the file and the device cursor stays at 128.
TEST_F(ReadFirmware, AbortThatLeavesTheDeviceMidUploadUploadsNothing) {
  dfu_device(0xDF11, {.image = image_of(200), .honours_block_number = false, .abort_is_ignored = true});
  dfu->state = 9;  // two blocks of a previous upload already sent
  dfu->cursor = 128;
  const std::string file = path("fw.bin");
  std::ofstream(file, std::ios::binary).write("old", 3);
  EXPECT_EQ(read(0xDF11, file),
            joined({kNoExtraStrings,
                    kNothingUntilDfu,
                    {"  DFU interface found (wTransferSize = 64)", "  DFU state: 9 (dfuUPLOAD-IDLE)",
                     "  Device still in state 9 (dfuUPLOAD-IDLE) after DFU_ABORT, not dfuIDLE — nothing uploaded"}}));
  EXPECT_EQ(dfu->aborts, 1u);
  EXPECT_TRUE(uploads().empty());  // the image's tail would have been taken for all of it
  EXPECT_EQ(file_bytes(file), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(dfu->cursor, 128u);
}

TEST_F(ReadFirmware, StatusThatFailsAfterTheAbortUploadsNothing) {
  dfu_device(0xDF11, {.image = image_of(200), .honours_block_number = false});
  dfu->state = 9;
  dfu->cursor = 64;
  // skip 1 lets the first status read pass and fails the next one, which is the read after the
  // abort.
  machine->inject({.on = sim::FaultOn::ControlTransfer,
                   .request = sim::ControlKey{0xA1, 0x03, 0, 0},
                   .times = 1,
                   .skip = 1});  // the status after the abort
  const std::string file = path("fw.bin");
  const Transcript t = read(0xDF11, file);
  EXPECT_EQ(Transcript(t.end() - 2, t.end()),
            (Transcript{"  DFU state: 9 (dfuUPLOAD-IDLE)", "  DFU_GETSTATUS failed after DFU_ABORT — nothing uploaded"}));
  EXPECT_TRUE(uploads().empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The abort itself fails once. The run ends on that line, with no upload and no file.
TEST_F(ReadFirmware, FailedAbortOfAnUnfinishedUploadUploadsNothing) {
  dfu_device(0xDF11, {.image = image_of(200), .honours_block_number = false});
  dfu->state = 9;
  dfu->cursor = 64;
  machine->inject({.on = sim::FaultOn::ControlTransfer, .request = sim::ControlKey{0x21, 0x06, 0, 0}, .times = 1});
  const std::string file = path("fw.bin");
  const Transcript t = read(0xDF11, file);
  EXPECT_EQ(Transcript(t.end() - 2, t.end()),
            (Transcript{"  DFU state: 9 (dfuUPLOAD-IDLE)", "  DFU_ABORT failed: Control IN failed: WIN32_ERROR(31)"}));
  EXPECT_TRUE(uploads().empty());  // it would have gone on mid-image
  EXPECT_FALSE(std::filesystem::exists(file));
}

// With 1-byte blocks, 65538 bytes take 65538 full blocks plus one empty closing request, 65539
// requests in all. wValue is 16-bit, so request 65536 carries 0 and request 65537 carries 1.
TEST_F(ReadFirmware, BlockNumberWrapsAfter65535) {
  dfu_device(0xDF11, {.image = image_of(65538), .transfer_size = 1, .honours_block_number = false});
  const Transcript t = read(0xDF11, path("fw.bin"));
  EXPECT_EQ(t[t.size() - 3], "  DFU upload complete: 65538 bytes in 65538 blocks");
  const auto sent = uploads();
  ASSERT_EQ(sent.size(), 65539u);
  EXPECT_EQ(std::get<0>(sent[65535]), 65535);
  EXPECT_EQ(std::get<0>(sent[65536]), 0);
  EXPECT_EQ(std::get<0>(sent[65537]), 1);
}

// 16777216 / 32768 = 512 blocks reach the limit exactly. The 513th block, with wValue 512, takes
// the dump to 16809984 bytes and stops the upload, which is then aborted once and saved as
// partial.
TEST_F(ReadFirmware, DumpStopsAfterTheFirstBlockBeyondSixteenMebibytes) {
  const std::size_t block = 32768;
  dfu_device(0xDF11, {.image = image_of(kFirmwareDumpLimit + 4 * block), .transfer_size = block});
  const std::string file = path("big.bin");
  const Transcript t = read(0xDF11, file);
  EXPECT_EQ(Transcript(t.end() - 3, t.end()),
            (Transcript{"  DFU upload stopped after 513 blocks (16809984 bytes): size limit of 16777216 bytes reached",
                        "  Format identified: Unknown binary", "  Saved to: " + file + " (partial)"}));
  EXPECT_EQ(uploads().size(), 513u);
  EXPECT_EQ(std::get<0>(uploads().back()), 512);
  EXPECT_EQ(std::filesystem::file_size(file), kFirmwareDumpLimit + block);
  EXPECT_EQ(dfu->aborts, 1u);
}

// 128 bytes are two full 64-byte blocks. A third request returns 0 bytes and ends the upload; only
// the two data blocks are counted, and no abort is needed.
TEST_F(ReadFirmware, FullBlocksEndedByAnEmptyOne) {
  dfu_device(0xDF11, {.image = image_of(128)});
  const Transcript t = read(0xDF11, path("fw.bin"));
  EXPECT_EQ(t[t.size() - 3], "  DFU upload complete: 128 bytes in 2 blocks");
  EXPECT_EQ(uploads().size(), 3u);
  EXPECT_EQ(dfu->aborts, 0u);
}

// Three 0xFF bytes are too few for a format name but still count as blank flash. The content line
// comes between the format line and the save line.
TEST_F(ReadFirmware, BlankFlashTooShortToName) {
  dfu_device(0xDF11, {.image = Bytes(3, 0xFF)});
  const std::string file = path("fw.bin");
  const Transcript t = read(0xDF11, file);
  EXPECT_EQ(Transcript(t.end() - 4, t.end()),
            (Transcript{"  DFU upload complete: 3 bytes in 1 blocks", "  Format identified: Unknown (too short)",
                        "  Content: Blank / erased flash (all 0xFF)", "  Saved to: " + file}));
}

// A whitespace-only path skips the save without a line, and no call targets it. A name that merely
// begins with a space is kept as given.
TEST_F(ReadFirmware, BlankPathSavesNothingLeadingBlankIsKept) {
  dfu_device(0xDF11, {.image = image_of(10)});
  const Transcript blank = read(0xDF11, "   ");
  EXPECT_EQ(blank.back(), "  Format identified: Unknown binary");
  for (const auto& c : machine->calls()) EXPECT_NE(c.target, "   ") << c.op;
  const std::string spaced = (machine->temp_folder() / " fw.bin").string();
  EXPECT_EQ(read(0xDF11, spaced).back(), "  Saved to: " + spaced);
  EXPECT_EQ(file_bytes(spaced), image_of(10));
}

TEST_F(ReadFirmware, FailedSaveLeavesTheOldDumpWhole) {
  dfu_device(0xDF11, {.image = image_of(200)});
  const std::string file = path("fw.bin");
  const Bytes old{'o', 'l', 'd'};
  std::ofstream(file, std::ios::binary).write("old", 3);
  machine->inject(
      {.on = sim::FaultOn::MoveFile, .target_contains = "fw.bin", .error = platform::kErrorAccessDenied, .times = 1});
  EXPECT_EQ(read(0xDF11, file).back(), "  Save failed: Access is denied. (os error 5)");
  EXPECT_EQ(file_bytes(file), old);
  machine->inject({.on = sim::FaultOn::WriteFile,
                   .target_contains = (machine->temp_folder() / "~varnokt-").string(),
                   .error = 112,
                   .times = 1});
  EXPECT_EQ(read(0xDF11, file).back(), "  Save failed: There is not enough space on the disk. (os error 112)");
  EXPECT_EQ(file_bytes(file), old);
  // No temporary file is left beside it.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(machine->temp_folder())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(ReadFirmware, NonAsciiPathIsWrittenUnderItsName) {
  dfu_device(0xDF11, {.image = image_of(20)});
  const std::string file = path("fwé.bin");
  EXPECT_EQ(read(0xDF11, file).back(), "  Saved to: " + file);
  EXPECT_EQ(file_bytes(machine->temp_folder() / "fwé.bin"), image_of(20));
}

// A device without DFU that has strings at 4, 6 and 15, a 12-byte BOS and canned vendor replies.
// The all-zero reply and the silent request add no line. Every vendor row is still sent, in table
// order with its own wLength, after the BOS request for 256.
TEST_F(ReadFirmware, ExtraStringsBosAndVendorVersions) {
  sim::Device& d = attach(sim::device(kVid, 0x5740)
                              .usb(0x0210)
                              .string(4, u"@Internal Flash  /0x08000000/04*016Kg")
                              .string(6, u"v2.2-bootloader")
                              .string(15, u"  ")  // blank: not collected
                              .config(sim::ConfigBuilder().interface(0, 0, 0xFF, 0, 0)));
  // wTotalLength, in bytes 2 and 3, is 0x000C, which is 12, and bNumDeviceCaps, in byte 4, is 1.
  // These are the two numbers in the summary line.
  d.bos = {0x05, 0x0F, 0x0C, 0x00, 0x01, 0x07, 0x10, 0x02, 0x06, 0x00, 0x00, 0x00};
  d.winusb.control_replies[{0xC0, 0xBF, 0x0001, 0}] = {0x01, 0x02, 0x00, 0x00};
  d.winusb.control_replies[{0xC0, 0x01, 0x0000, 0}] = {0x07};
  d.winusb.control_replies[{0xC0, 0x40, 0x0000, 0}] = Bytes(64, 0);  // all zero: no hit
  d.winusb.control_silent.insert({0xC0, 0x20, 0x0000, 0});           // times out: no line
  EXPECT_EQ(read(0x5740, path("fw.bin")),
            (Transcript{"=== Strategy 1: String Descriptor Sweep ===", "  [4] @Internal Flash  /0x08000000/04*016Kg",
                        "  [6] v2.2-bootloader", "\n=== Strategy 2: BOS Descriptor ===",
                        "  BOS descriptor: 12 bytes total, 1 capability descriptors", "  Raw: 050f0c000107100206000000",
                        "\n=== Strategy 3: Vendor GET Patterns ===",
                        "  [HIT] Realtek GET firmware version: 4 bytes = 1.2.0.0 / raw: 01020000",
                        "  [HIT] Generic GET Version: 1 bytes = 7.0.0.0 / raw: 07",
                        "\n=== Strategy 4: DFU Upload ===", "  No DFU interface (class 0xFE sub 0x01) found"}));
  // Every row in table order with its own wLength; BOS asks for 256.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> requests;
  for (const auto& c : machine->calls())
    if (c.op == "WinUsb_ControlTransfer") requests.emplace_back(c.code, c.length);
  EXPECT_EQ(requests, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x8006, 256},
                                                                            {0xC0BF, 4},
                                                                            {0xC0FF, 4},
                                                                            {0xC001, 8},
                                                                            {0xC005, 8},
                                                                            {0xC040, 64},
                                                                            {0xC009, 4},
                                                                            {0xC020, 4},
                                                                            {0xC090, 128}}));
}

TEST_F(ReadFirmware, BosRawShowsAtMostSixtyFourBytes) {
  sim::Device& d =
      attach(sim::device(kVid, 0x5741).usb(0x0210).config(sim::ConfigBuilder().interface(0, 0, 0xFF, 0, 0)));
  d.bos = Bytes(100, 0xAB);
  d.bos[0] = 5;
  d.bos[1] = 0x0F;
  d.bos[2] = 100;
  d.bos[3] = 0;
  d.bos[4] = 3;
  const Transcript t = read(0x5741, path("fw.bin"));
  EXPECT_EQ(t[2], "\n=== Strategy 2: BOS Descriptor ===");
  EXPECT_EQ(t[3], "  BOS descriptor: 100 bytes total, 3 capability descriptors");
  // The raw line shows 5 header bytes plus 59 bytes of 0xAB, 64 in all, out of 100.
  std::string raw = "  Raw: 050f640003";
  for (int i = 0; i < 59; ++i) raw += "ab";
  EXPECT_EQ(t[4], raw);
  // A total length of 5, which is just the header, counts as empty.
  d.bos = {0x05, 0x0F, 0x05, 0x00};
  EXPECT_EQ(read(0x5741, path("fw.bin"))[3], "  BOS descriptor: empty or not supported");
}

// The interface is present, but the device answers no DFU requests, so the run ends when the
// status read fails.
TEST_F(ReadFirmware, GetStatusThatFails) {
  attach(sim::device(kVid, 0x5742).config(sim::ConfigBuilder().interface(0, 0, 0xFE, 1, 2)));
  const Transcript t = read(0x5742, path("fw.bin"));
  EXPECT_EQ(Transcript(t.end() - 2, t.end()),
            (Transcript{"  DFU interface found (wTransferSize = 64)", "  DFU_GETSTATUS failed"}));
}

// An unknown product gives a single error line and no strategy headers.
TEST_F(ReadFirmware, DeviceNotFoundIsTheOnlyLine) {
  EXPECT_EQ(read(0x9999, path("fw.bin")), (Transcript{"Error: Device 0483:9999 not found"}));
}

// The string sweep needs no WinUSB, but the transfer probes do. A device with only a class driver
// stops after strategy 1, before any control transfer.
TEST_F(ReadFirmware, CannotOpenAfterTheStringSweep) {
  attach(sim::device(kVid, 0x5743)
             .string(5, u"v1")
             .config(sim::ConfigBuilder().interface(0, 0, 0xFE, 1, 2))
             .class_driver("WinUSBish"));
  EXPECT_EQ(
      read(0x5743, path("fw.bin")),
      (Transcript{"=== Strategy 1: String Descriptor Sweep ===", "  [5] v1",
                  "\n  Cannot open device for transfer probes: Cannot open device 0483:5743 — no WinUSB interface "
                  "path. Device has a class driver. Use Zadig to install WinUSB for direct access.",
                  "  Install WinUSB via Zadig tab for firmware transfer access."}));
  EXPECT_EQ(machine->count_calls("WinUsb_ControlTransfer"), 0u);
}

}  // namespace
}  // namespace varnokt
