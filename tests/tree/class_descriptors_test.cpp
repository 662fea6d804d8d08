/*
 * Tests decode_interface_descriptors, which walks the class-specific bytes after an interface
 * descriptor and turns each sub-descriptor into labelled fields. Type 0x21 is read by the
 * interface's class: HID, smart card (CCID), or DFU under application-specific subclass 1, each
 * only when the descriptor is long enough. Other types are shown as hex. The walk steps by each
 * descriptor's first byte and stops at a length below two or one that runs past the buffer,
 * keeping the fields already decoded.
 */
#include "tree/class_descriptors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace varnokt {
namespace {

using Fields = std::vector<DecodedField>;

constexpr std::uint8_t HID = 0x03, PRINTER = 0x07, MASS_STORAGE = 0x08, SMART_CARD = 0x0B, AUDIO = 0x01, APP = 0xFE;

// The decoder gets a span over a heap block of exactly the bytes given, so a
// sanitizer build catches any read past the end.
Fields decode(const Bytes& extra, std::uint8_t cls, std::uint8_t sub = 0, std::uint8_t proto = 0) {
  return decode_interface_descriptors(std::span(extra.data(), extra.size()), cls, sub, proto);
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A complete nine-byte HID descriptor, which the first test shows decoding to 1.11, 0x00, 1 and 63
// bytes.
const Bytes HID9 = {0x09, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, 0x3F, 0x00};

TEST(HidDescriptor, NineBytesGiveFourFields) {
  EXPECT_EQ(decode(HID9, HID), (Fields{{"HID bcdHID", "1.11"},
                                       {"HID bCountryCode", "0x00"},
                                       {"HID bNumDescriptors", "1"},
                                       {"HID Report Descriptor length", "63 bytes"}}));
}

// The version, country and count need only six bytes, but the report length needs all nine, so
// lengths six to eight stop after three fields even when some report bytes are present.
TEST(HidDescriptor, SixToEightBytesGiveThreeFields) {
  const Fields three{{"HID bcdHID", "1.10"}, {"HID bCountryCode", "0x21"}, {"HID bNumDescriptors", "2"}};
  EXPECT_EQ(decode({0x06, 0x21, 0x10, 0x01, 0x21, 0x02}, HID), three);
  EXPECT_EQ(decode({0x08, 0x21, 0x10, 0x01, 0x21, 0x02, 0x22, 0xFF}, HID), three);
}

// Too short for any field, but its length byte is valid, so the walk skips it and still decodes
// the HID9 that follows.
TEST(HidDescriptor, FiveBytesAddNothingAndTheWalkGoesOn) {
  const Bytes short_hid = {0x05, 0x21, 0x11, 0x01, 0x00};
  EXPECT_EQ(decode(short_hid, HID), Fields{});
  EXPECT_EQ(decode(cat({short_hid, HID9}), HID).size(), 4u);
}

TEST(HidDescriptor, ReportLengthIsLittleEndianSixteenBits) {
  // The report length bytes 0x34, 0x12, read low byte first, give 0x1234, which is 4660.
  const Bytes d = {0x09, 0x21, 0x00, 0x02, 0x0D, 0x01, 0x22, 0x34, 0x12};
  const Fields f = decode(d, HID);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].value, "2.00");
  EXPECT_EQ(f[1].value, "0x0D");
  EXPECT_EQ(f[3].value, "4660 bytes");
}

// Builds a CCID descriptor of the given length with bcdCCID in bytes two and three. When there is
// room, dwFeatures goes in little-endian at offset 40.
Bytes ccid(std::size_t length, std::uint32_t features, std::uint8_t bcd_lo = 0x10, std::uint8_t bcd_hi = 0x01) {
  Bytes d(length, 0);
  d[0] = static_cast<std::uint8_t>(length);
  d[1] = 0x21;
  d[2] = bcd_lo;
  d[3] = bcd_hi;
  if (length >= 44)
    for (std::size_t i = 0; i < 4; ++i) d[40 + i] = static_cast<std::uint8_t>(features >> (8 * i));
  return d;
}

// Only bits 0x2, 0x4, 0x400 and 0x40000 have names, listed in that order. 0x000404BE sets all four
// plus unnamed bits, which stay out of the list but remain in the hex.
TEST(CcidDescriptor, FeaturesNamedInTableOrder) {
  EXPECT_EQ(decode(ccid(54, 0x00040006), SMART_CARD),
            (Fields{{"CCID bcdCCID", "1.10"},
                    {"CCID dwFeatures", "0x00040006"},
                    {"CCID features", "Auto-param config (ATR), Auto ICC activation, Extended APDU"}}));
  EXPECT_EQ(decode(ccid(54, 0x000404BE, 0x00, 0x01), SMART_CARD),
            (Fields{{"CCID bcdCCID", "1.00"},
                    {"CCID dwFeatures", "0x000404BE"},
                    {"CCID features", "Auto-param config (ATR), Auto ICC activation, Auto-IFSD exchange, Extended APDU"}}));
  EXPECT_EQ(decode(ccid(54, 0x400), SMART_CARD).back(), (DecodedField{"CCID features", "Auto-IFSD exchange"}));
}

// Bit 0x2 is parameter configuration from the ATR; automatic parameter
// negotiation is bit 0x40, which is not named.
TEST(CcidDescriptor, AtrParameterConfigurationIsNotNegotiation) {
  EXPECT_EQ(decode(ccid(54, 0x2), SMART_CARD).back(), (DecodedField{"CCID features", "Auto-param config (ATR)"}));
  EXPECT_EQ(decode(ccid(54, 0x40), SMART_CARD).size(), 2u);
}

TEST(CcidDescriptor, NoNamedBitsMeansNoFeaturesField) {
  EXPECT_EQ(decode(ccid(54, 0), SMART_CARD), (Fields{{"CCID bcdCCID", "1.10"}, {"CCID dwFeatures", "0x00000000"}}));
  // 0xFFFBFBF9 is the complement of 0x00040406, so no named bit is set.
  EXPECT_EQ(decode(ccid(54, 0xFFFBFBF9), SMART_CARD).size(), 2u);  // every bit but the four named
}

TEST(CcidDescriptor, FiftyThreeBytesAddNothing) {
  // The decoder needs 54 bytes. A 53-byte CCID is skipped whole, and the next one still gives its
  // three fields.
  EXPECT_EQ(decode(ccid(53, 0x00040006), SMART_CARD), Fields{});
  EXPECT_EQ(decode(cat({ccid(53, 6), ccid(54, 6)}), SMART_CARD).size(), 3u);
}

Bytes dfu(std::uint8_t attributes, std::size_t length = 9) {
  Bytes d = {0x09, 0x21, attributes, 0xFF, 0x00, 0x00, 0x04, 0x1A, 0x01};
  d.resize(length);
  d[0] = static_cast<std::uint8_t>(length);
  return d;
}

TEST(DfuDescriptor, FieldsAndAttributeMarks) {
  // The version bytes 0x1A, 0x01 show as 1.1a, 0x0400 gives 1024 and 0x00FF gives 255. Only
  // attribute bits 0x4 and 0x1 get marks, 0x4 first, and 0xF2 has neither.
  EXPECT_EQ(decode(dfu(0x0B), APP, 0x01),
            (Fields{{"DFU bcdDFUVersion", "1.1a"},
                    {"DFU wTransferSize", "1024 bytes/block"},
                    {"DFU wDetachTimeout", "255 ms"},
                    {"DFU bmAttributes", "0x0B [CAN_DOWNLOAD]"}}));
  EXPECT_EQ(decode(dfu(0x0D), APP, 0x01).back().value, "0x0D [MANIFESTATION_TOLERANT] [CAN_DOWNLOAD]");
  EXPECT_EQ(decode(dfu(0x04), APP, 0x01).back().value, "0x04 [MANIFESTATION_TOLERANT]");
  EXPECT_EQ(decode(dfu(0xF2), APP, 0x01).back().value, "0xF2");
}

TEST(DfuDescriptor, OnlyApplicationSpecificSubclassOneAndNineBytes) {
  EXPECT_EQ(decode(dfu(0x0B), APP, 0x02), Fields{});
  EXPECT_EQ(decode(dfu(0x0B), 0xFF, 0x01), Fields{});
  EXPECT_EQ(decode(dfu(0x0B, 7), APP, 0x01), Fields{});  // a DFU 1.0 descriptor has no version field
}

TEST(ClassSpecific, TypeTwentyOneOfOtherClassesAddsNothing) {
  EXPECT_EQ(decode(HID9, MASS_STORAGE), Fields{});
  // The type 0x21 descriptor is read by the interface class, so a 54-byte CCID given as HID yields
  // four HID fields from its first nine bytes.
  EXPECT_EQ(decode(ccid(54, 6), HID).size(), 4u);  // read as HID, by the interface's class
}

// Every other descriptor becomes one field holding all its bytes in lowercase hex. Types 0x24 and
// 0x25 get the CS_INTERFACE and CS_ENDPOINT labels; any other type is labelled by its number.
TEST(OtherDescriptors, ShownWholeAsHex) {
  const Bytes header = {0x09, 0x24, 0x01, 0x00, 0x01, 0x48, 0x00, 0x01, 0x01};
  const Bytes input = {0x0C, 0x24, 0x02, 0x01, 0x01, 0x01, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00};
  const Bytes output = {0x09, 0x24, 0x03, 0x02, 0x01, 0x03, 0x00, 0x01, 0x00};
  EXPECT_EQ(decode(cat({header, input, output}), AUDIO),
            (Fields{{"CS_INTERFACE class-specific", "092401000148000101"},
                    {"CS_INTERFACE class-specific", "0c2402010101000203000000"},
                    {"CS_INTERFACE class-specific", "092403020103000100"}}));
  EXPECT_EQ(decode({0x07, 0x25, 0x01, 0x01, 0x00, 0xAB, 0xFF}, AUDIO),
            (Fields{{"CS_ENDPOINT class-specific", "0725010100abff"}}));
  EXPECT_EQ(decode({0x02, 0x0B}, AUDIO), (Fields{{"Descriptor type 0x0B", "020b"}}));
  EXPECT_EQ(decode({0x03, 0xFF, 0x7E}, HID), (Fields{{"Descriptor type 0xFF", "03ff7e"}}));
}

struct TruncCase {
  const char* name;
  Bytes extra;
  std::size_t fields;
};

class Truncated : public ::testing::TestWithParam<TruncCase> {};

// Only descriptors that fit wholly before the first bad length count. The lone trailing byte and
// the exact end both give the five fields of CS and HID9.
TEST_P(Truncated, KeepsWhatCameBeforeAndReadsNoFurther) {
  EXPECT_EQ(decode(GetParam().extra, HID).size(), GetParam().fields);
}

const Bytes CS = {0x04, 0x24, 0xAA, 0xBB};

INSTANTIATE_TEST_SUITE_P(Cases, Truncated,
                         ::testing::Values(TruncCase{"empty", {}, 0}, TruncCase{"one_byte", {0x09}, 0},
                                           TruncCase{"length_zero", cat({{0x00, 0x24}, CS}), 0},
                                           TruncCase{"length_one", cat({{0x01, 0x24}, CS}), 0},
                                           TruncCase{"zero_after_good", cat({CS, {0x00, 0x24, 0x00, 0x00}, CS}), 1},
                                           TruncCase{"runs_past_end", cat({CS, {0x09, 0x21, 0x11}}), 1},
                                           TruncCase{"hid_cut_short", cat({CS, Bytes(HID9.begin(), HID9.end() - 1)}), 1},
                                           TruncCase{"trailing_byte", cat({CS, HID9, {0x09}}), 5},
                                           TruncCase{"length_255", cat({CS, {0xFF, 0x24}}), 1},
                                           TruncCase{"exact_end", cat({CS, HID9}), 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Truncated, EveryPrefixDecodesToAPrefixOfTheWhole) {
  // CS gives one field, HID9 four, the type 0x0B pair one, the six-byte HID three and the last CS
  // one: ten in all.
  const Bytes whole = cat({CS, HID9, {0x02, 0x0B}, {0x06, 0x21, 0x11, 0x01, 0x00, 0x01}, CS});
  const Fields all = decode(whole, HID);
  ASSERT_EQ(all.size(), 10u);
  // Cutting the input at any point must yield a leading run of the full result, never a field that
  // the whole input would not give.
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    const Fields got = decode(prefix, HID);
    ASSERT_LE(got.size(), all.size()) << n;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << n;
  }
}

TEST(PrinterProtocol, NamedWhenNothingElseWasDecoded) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x00, "Unknown"}, {0x01, "Unidirectional"}, {0x02, "Bidirectional"}, {0x03, "IEEE 1284.4 (MLC)"},
      {0x04, "Unknown"}, {0xFE, "Unknown"},        {0xFF, "Vendor-specific"},
  };
  // With no extra bytes the printer protocol is named: 0x01 to 0x03 and 0xFF have names, and the
  // other codes tried give Unknown.
  for (const auto& [proto, name] : cases) EXPECT_EQ(decode({}, PRINTER, 0x01, proto), (Fields{{"Protocol", name}}));
  // A class-specific descriptor that means nothing for printers, or a broken
  // one, decodes to nothing, so the protocol is still named.
  EXPECT_EQ(decode(HID9, PRINTER, 0x01, 0x02), (Fields{{"Protocol", "Bidirectional"}}));
  EXPECT_EQ(decode({0x00, 0x24}, PRINTER, 0x01, 0x02), (Fields{{"Protocol", "Bidirectional"}}));
}

TEST(PrinterProtocol, AbsentWhenAnotherFieldWasDecoded) {
  // A decodable CS_INTERFACE descriptor suppresses the protocol, and a non-printer class never
  // gets one.
  EXPECT_EQ(decode(CS, PRINTER, 0x01, 0x02), (Fields{{"CS_INTERFACE class-specific", "0424aabb"}}));
  EXPECT_EQ(decode({}, HID, 0x01, 0x02), Fields{});
}

}  // namespace
}  // namespace varnokt
