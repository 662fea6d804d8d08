/*
 * Checks the pure CCID helpers with bytes in and bytes or lines out, touching no device. It covers
 * the fixed IccPowerOn block and the XfrBlock framing of an APDU, and the feature bits that earn a
 * line. It also covers the walk that finds a type 0x21 class descriptor among extra descriptor
 * bytes and prints it. The rest checks the bounds on a reply's declared data length, the reply
 * header fields and the first two ATR lines.
 */
#include "probe/ccid_messages.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

using Lines = std::vector<std::string>;

// A 54-byte CCID class descriptor with the fields the probe reads.
Bytes ccid_descriptor(std::uint8_t bcd_low, std::uint8_t bcd_high, std::uint32_t features, std::uint32_t max_message,
                      std::uint8_t length = 54) {
  // Sets bLength, type 0x21 and bcdCCID little-endian. dwFeatures goes at offsets 40–43 and
  // dwMaxMessageLength at 44–47, both little-endian, and only when length is at least 48, so short
  // descriptors stay in bounds.
  Bytes d(length, 0);
  d[0] = length;
  d[1] = 0x21;
  d[2] = bcd_low;
  d[3] = bcd_high;
  d[4] = 0x07;  // highest slot index: plays no part
  if (length >= 48) {
    for (int i = 0; i < 4; ++i) d[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(features >> (8 * i));
    for (int i = 0; i < 4; ++i) d[44 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(max_message >> (8 * i));
  }
  return d;
}

TEST(CcidMessages, PowerOnAndTransferBlocks) {
  EXPECT_EQ(Bytes(kIccPowerOn.begin(), kIccPowerOn.end()), (Bytes{0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const Bytes select{0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
  // Byte 0 is 0x6F and bytes 1–4 hold the APDU length little-endian (7). Byte 5 is 0 and the
  // second argument lands in byte 6. Three zero bytes close the ten-byte header, and the APDU
  // follows unchanged.
  EXPECT_EQ(ccid_xfr_block(select, 1),
            (Bytes{0x6F, 0x07, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}));
  const Bytes cplc{0x80, 0xCA, 0x9F, 0x7F, 0x00};
  EXPECT_EQ(ccid_xfr_block(cplc, 1), (Bytes{0x6F, 0x05, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x80, 0xCA, 0x9F, 0x7F, 0x00}));
}

TEST(CcidFeatures, OneLinePerNamedBitInOrder) {
  struct Row {
    std::uint32_t features;
    Lines lines;
  };
  // 0x404BE sets bits 0x2, 0x4, 0x8, 0x10, 0x20, 0x80, 0x400 and 0x40000, yet only the three named
  // bits give lines, in ascending bit order.
  const Row rows[] = {
      {0x0, {}},
      {0x2, {"    Auto parameter negotiation"}},
      {0x4, {"    Auto ICC activation"}},
      {0x40000, {"    Extended APDU"}},
      {0x404BE, {"    Auto parameter negotiation", "    Auto ICC activation", "    Extended APDU"}},
      {0x400 | 0x20000 | 0x1, {}},  // bits the probe does not name
  };
  for (const auto& r : rows) EXPECT_EQ(ccid_feature_lines(r.features), r.lines) << r.features;
}

TEST(CcidDescriptorLines, ReleaseLengthAndFeatures) {
  // bcdCCID prints as major.minor of its two bytes (0x0100 is 1.00, 0x0110 is 1.10).
  // dwMaxMessageLength prints in decimal (65544 is 0x10008), and dwFeatures as eight hex digits.
  EXPECT_EQ(ccid_descriptor_lines(ccid_descriptor(0x00, 0x01, 0x404BE, 271)),
            (Lines{"  CCID descriptor: bcdCCID=1.00  dwMaxMessageLength=271", "  dwFeatures: 0x000404BE",
                   "    Auto parameter negotiation", "    Auto ICC activation", "    Extended APDU"}));
  EXPECT_EQ(ccid_descriptor_lines(ccid_descriptor(0x10, 0x01, 0, 65544))[0],
            "  CCID descriptor: bcdCCID=1.10  dwMaxMessageLength=65544");
  EXPECT_EQ(ccid_descriptor_lines(ccid_descriptor(0x00, 0x02, 0, 0))[0],
            "  CCID descriptor: bcdCCID=2.00  dwMaxMessageLength=0");
}

// The bytes are walked by each bLength. A descriptor of another type is stepped over and every
// type 0x21 one of at least 54 bytes prints. A bLength below 2, or one that runs past the end,
// yields nothing.
TEST(CcidDescriptorLines, TheWalkOverTheExtraBytes) {
  const Bytes ccid = ccid_descriptor(0x10, 0x01, 0x2, 271);
  auto joined = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  EXPECT_TRUE(ccid_descriptor_lines(ccid_descriptor(0x10, 0x01, 0x2, 271, 53)).empty());  // too short
  EXPECT_EQ(ccid_descriptor_lines(joined({Bytes{5, 0x24, 1, 2, 3}, ccid})).size(), 3u);   // after another one
  EXPECT_EQ(ccid_descriptor_lines(joined({ccid, ccid})).size(), 6u);                      // both print
  Bytes longer = ccid_descriptor(0x10, 0x01, 0x2, 271, 60);
  EXPECT_EQ(ccid_descriptor_lines(longer).size(), 3u);  // longer is fine
  Bytes other_type = ccid;
  other_type[1] = 0x24;
  EXPECT_TRUE(ccid_descriptor_lines(other_type).empty());
  EXPECT_TRUE(ccid_descriptor_lines(joined({Bytes{1, 0x24}, ccid})).empty());  // bLength below 2
  EXPECT_TRUE(ccid_descriptor_lines(std::span(ccid).first(53)).empty());       // runs past the end
  EXPECT_TRUE(ccid_descriptor_lines(Bytes{0x36}).empty());
  EXPECT_TRUE(ccid_descriptor_lines(Bytes{}).empty());
}

TEST(CcidReplyData, LengthMustBeCoveredByTheReply) {
  // Writes a ten-byte header of type 0x80 with `length` little-endian in bytes 1–4, then `data`
  // bytes counting up from 0xA0, so the declared and real lengths can disagree.
  auto reply = [](std::uint32_t length, std::size_t data) {
    Bytes r(10 + data, 0);
    r[0] = 0x80;
    for (int i = 0; i < 4; ++i) r[1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    for (std::size_t i = 0; i < data; ++i) r[10 + i] = static_cast<std::uint8_t>(0xA0 + i);
    return r;
  };
  const Bytes two = reply(2, 2);
  ASSERT_TRUE(ccid_reply_data(two).has_value());
  EXPECT_EQ(Bytes(ccid_reply_data(two)->begin(), ccid_reply_data(two)->end()), (Bytes{0xA0, 0xA1}));
  EXPECT_EQ(ccid_reply_data(reply(2, 5))->size(), 2u);  // more came than the length says
  EXPECT_FALSE(ccid_reply_data(reply(0, 4)));           // no data
  EXPECT_FALSE(ccid_reply_data(reply(300, 20)));        // the length lies
  // 10 + L wraps to 2 in 32 bits and would pass a 10-byte reply.
  EXPECT_FALSE(ccid_reply_data(reply(0xFFFFFFF8, 0)));
  // 0xFFFFFFF6 + 10 wraps to exactly 0, and 0xFFFFFFFF + 10 wraps to 9, under the 40-byte reply;
  // both must fail.
  EXPECT_FALSE(ccid_reply_data(reply(0xFFFFFFF6, 0)));
  EXPECT_FALSE(ccid_reply_data(reply(0xFFFFFFFF, 30)));
  EXPECT_FALSE(ccid_reply_data(Bytes{0x80, 1, 0, 0, 0}));
}

TEST(CcidReplyHeader, TypeLengthStatusError) {
  // Bytes 1–4 give 0x10C (268) little-endian; byte 7 is the status and byte 8 the error.
  const Bytes r{0x80, 0x0C, 0x01, 0, 0, 0, 0, 0x40, 0xFE, 0};
  const CcidReply h = ccid_reply_header(r);
  EXPECT_EQ(h.type, 0x80);
  EXPECT_EQ(h.length, 0x10Cu);
  EXPECT_EQ(h.status, 0x40);
  EXPECT_EQ(h.error, 0xFE);
}

TEST(AtrPrefix, ConventionAndHistoricalBytes) {
  struct Row {
    Bytes atr;
    Lines lines;
  };
  // TS names the convention (0x3B direct, 0x3F inverse, else unknown). T0's low nibble counts
  // historical bytes (0x8F gives 15, 0x1A gives 10), and each line appears only if its byte
  // exists.
  const Row rows[] = {
      {{0x3B, 0x8F, 0x80, 0x01}, {"  TS: 0x3B — Direct convention", "  T0: 0x8F — 15 historical bytes"}},
      {{0x3F}, {"  TS: 0x3F — Inverse convention"}},
      {{0x3B, 0x60}, {"  TS: 0x3B — Direct convention", "  T0: 0x60 — 0 historical bytes"}},
      {{0x00, 0x1A}, {"  TS: 0x00 — Unknown convention", "  T0: 0x1A — 10 historical bytes"}},
      {{}, {}},
  };
  for (const auto& r : rows) EXPECT_EQ(atr_prefix_lines(r.atr), r.lines);
}

}  // namespace
}  // namespace varnokt
