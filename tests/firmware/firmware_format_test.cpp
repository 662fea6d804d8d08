/*
 * Tests the pure helpers that name a firmware dump and read DFU data: the format guess from
 * leading bytes, the all-0xFF test, the dotted version text, the DFU state names, the transfer
 * size taken from descriptor bytes, and the choice of the DFU interface among a device's
 * configurations. Each test feeds hand-built bytes or device records and compares the exact
 * result, so the row order in the tables also fixes which rule wins.
 */
#include "firmware/firmware_format.h"

#include <gtest/gtest.h>

#include "firmware/dfu.h"

namespace varnokt {
namespace {

// Rows are checked in order. The first three show that fewer than four bytes give the too-short
// name before any mark is tested, even a two-byte one such as 0xFF 0xFE. The archive row with 0x05
// in its fourth byte shows that all four leading bytes must match.
TEST(ClassifyFirmware, FirstMatchWins) {
  const std::pair<Bytes, const char*> rows[] = {
      {{}, "Unknown (too short)"},
      {{0xFF, 0xFE, 0x00}, "Unknown (too short)"},  // the length rule comes first
      {{0x50, 0x4B, 0x03}, "Unknown (too short)"},
      {{0x50, 0x4B, 0x03, 0x04}, "ZIP / JAR / MTP archive"},
      {{0x50, 0x4B, 0x03, 0x04, 0x14, 0x00}, "ZIP / JAR / MTP archive"},
      {{0x50, 0x4B, 0x03, 0x05}, "Unknown binary"},
      {{0x7F, 0x45, 0x4C, 0x46, 0x02}, "ELF binary"},
      {{0xFF, 0xFE, 0x41, 0x00}, "UTF-16 LE text"},
      {{0xFE, 0xFF, 0x00, 0x41}, "UTF-16 BE text"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "Unknown binary"},
      {{0x00, 0x20, 0x00, 0x20, 0xC1, 0x01}, "Unknown binary"},
  };
  for (const auto& [dump, text] : rows) EXPECT_EQ(classify_firmware(dump), text);
}

// An empty input is not blank, so a zero-length dump is never reported as erased flash.
TEST(BlankFlash, EveryByteFF) {
  EXPECT_TRUE(is_blank_flash(Bytes{0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(is_blank_flash(Bytes(4096, 0xFF)));
  EXPECT_FALSE(is_blank_flash(Bytes{0xFF, 0xFE}));
  EXPECT_FALSE(is_blank_flash(Bytes{}));
}

TEST(FirmwareVersionText, MissingBytesCountAsZero) {
  EXPECT_EQ(firmware_version_text(Bytes{0x01, 0x02, 0x00, 0x00}), "1.2.0.0");
  EXPECT_EQ(firmware_version_text(Bytes{0x07}), "7.0.0.0");
  EXPECT_EQ(firmware_version_text(Bytes{0xFF, 0x10, 0x03, 0x04, 0x09, 0x09}), "255.16.3.4");
  EXPECT_EQ(firmware_version_text(Bytes{}), "0.0.0.0");
}

TEST(DfuStateName, EveryValue) {
  const char* const names[] = {"appIDLE",          "appDETACH",   "dfuIDLE",
                               "dfuDNLOAD-SYNC",   "dfuDNBUSY",   "dfuDNLOAD-IDLE",
                               "dfuMANIFEST-SYNC", "dfuMANIFEST", "dfuMANIFEST-WAIT-RESET",
                               "dfuUPLOAD-IDLE",   "dfuERROR"};
  // States 0 to 10 index straight into names. Every value above 10, up to 0xFF, falls to Unknown.
  for (std::uint8_t s = 0; s <= 10; ++s) EXPECT_EQ(dfu_state_name(s), names[s]);
  EXPECT_EQ(dfu_state_name(11), "Unknown");
  EXPECT_EQ(dfu_state_name(0xFF), "Unknown");
}

TEST(DfuTransferSize, FirstFunctionalDescriptorOrSixtyFour) {
  // In a functional descriptor (type 0x21), wTransferSize sits little-endian at bytes 5 and 6.
  // Here 0x00, 0x08 is 0x0800, which is 2048; the 7-byte row's 0x00, 0x04 gives 1024.
  const Bytes functional{9, 0x21, 0x0B, 0xFF, 0x00, 0x00, 0x08, 0x1A, 0x01};  // 2048
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The walk advances by each bLength. A 0x21 entry of at least 7 bytes answers at once, even with
  // 0, while shorter ones and other types are stepped over. The walk yields 64 when bLength is
  // below 2, when an entry runs past the end, or when none is found.
  const std::pair<Bytes, std::uint16_t> rows[] = {
      {functional, 2048},
      {{7, 0x21, 0x0B, 0xFF, 0x00, 0x00, 0x04}, 1024},  // DFU 1.0 form, without bcdDFUVersion
      {{}, 64},
      {{6, 0x21, 0x0B, 0xFF, 0x00, 0x00}, 64},                       // shorter than 7
      {cat({{6, 0x21, 0x0B, 0xFF, 0x00, 0x00}, functional}), 2048},  // stepped over
      {cat({{5, 0x24, 1, 2, 3}, functional}), 2048},
      {cat({{1, 0x24}, functional}), 64},                            // bLength below 2 ends the walk
      {Bytes(functional.begin(), functional.begin() + 6), 64},       // runs past the end
      {cat({{9, 0x21, 0, 0, 0, 0x00, 0x00, 0, 0}, functional}), 0},  // the first one counts, even 0
      {{0x09}, 64},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(dfu_transfer_size(rows[i].first), rows[i].second) << i;
}

// The first class 0xFE, subclass 0x01 entry across all configurations wins, together with its
// alternate setting. Class 0xFE with another subclass is passed over, and a device without
// configurations gives nullptr.
TEST(FindDfuInterface, FirstEntryOfClassFESubclass1) {
  UsbDevice d;
  EXPECT_EQ(find_dfu_interface(d), nullptr);
  d.configs.resize(2);
  d.configs[0].interfaces.push_back({.number = 0, .class_code = 0xFE, .subclass = 0x02});  // IrDA bridge
  d.configs[0].interfaces.push_back({.number = 1, .alternate = 0, .class_code = 0xFF});
  d.configs[1].interfaces.push_back({.number = 2, .alternate = 1, .class_code = 0xFE, .subclass = 0x01});
  d.configs[1].interfaces.push_back({.number = 3, .alternate = 0, .class_code = 0xFE, .subclass = 0x01});
  const InterfaceInfo* dfu = find_dfu_interface(d);
  ASSERT_NE(dfu, nullptr);
  EXPECT_EQ(dfu->number, 2);
  EXPECT_EQ(dfu->alternate, 1);
}

}  // namespace
}  // namespace varnokt
