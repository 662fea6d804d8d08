/*
 * Tests for the PTP helpers, which build command containers, name response codes and turn a
 * GetDeviceInfo data phase into log lines. data_phase puts a payload behind a zeroed 12-byte
 * header that carries the data-block marker. The tests can then vary only the payload and check
 * how the number of lines follows its length.
 */
#include "probe/imaging.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace varnokt {
namespace {

TEST(PtpCommand, TheThreeContainersByteForByte) {
  const std::uint32_t session = 1;
  // Each expected container is 12 bytes plus four per parameter. The first byte is the total: 0x10
  // with the session parameter and 0x0C without it. Bytes 8 to 11 carry the transaction number
  // passed as the second argument.
  EXPECT_EQ(ptp_command(kPtpOpenSession, 1, {&session, 1}),
            (Bytes{0x10, 0, 0, 0, 0x01, 0, 0x02, 0x10, 0x01, 0, 0, 0, 0x01, 0, 0, 0}));
  EXPECT_EQ(ptp_command(kPtpGetDeviceInfo, 2), (Bytes{0x0C, 0, 0, 0, 0x01, 0, 0x01, 0x10, 0x02, 0, 0, 0}));
  EXPECT_EQ(ptp_command(kPtpCloseSession, 3), (Bytes{0x0C, 0, 0, 0, 0x01, 0, 0x03, 0x10, 0x03, 0, 0, 0}));
}

TEST(PtpResponseName, KnownCodesAndTheRest) {
  const std::pair<std::uint16_t, const char*> rows[] = {
      {0x2001, "OK"},      {0x2002, "General Error"}, {0x2003, "Session Not Open"}, {0x201E, "Session Already Open"},
      {0x2012, "Unknown"}, {0x2005, "Unknown"},       {0x0000, "Unknown"},          {0x201F, "Unknown"},
  };
  // Only four codes have names; their neighbours, such as 0x2005 and 0x201F, and zero all give
  // "Unknown".
  for (const auto& [code, name] : rows) EXPECT_EQ(ptp_response_name(code), name) << code;
}

// A data container of `payload` bytes after the 12-byte header.
Bytes data_phase(Bytes payload) {
  Bytes d(12 + payload.size(), 0);
  d[4] = 2;  // data block
  std::copy(payload.begin(), payload.end(), d.begin() + 12);
  return d;
}

struct VersionRow {
  std::uint8_t low, high;
  const char* text;
};

TEST(PtpDeviceInfo, StandardVersionIsItsTwoBytesInHexHighFirst) {
  // The high byte prints in hex without padding and the low byte as two hex digits after a dot, so
  // low 0x0A with high 0xAB reads "ab.0a".
  const VersionRow rows[] = {{0x64, 0x00, "0.64"}, {0x00, 0x01, "1.00"}, {0x10, 0x01, "1.10"}, {0x0A, 0xAB, "ab.0a"}};
  for (const auto& r : rows) {
    const auto lines = ptp_device_info_lines(data_phase({r.low, r.high, 0x06, 0, 0, 0}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], std::string("  PTP Standard Version : ") + r.text);
  }
}

TEST(PtpDeviceInfo, LinesByLengthOfTheDataPhase) {
  // Anything of 12 bytes or fewer is too short. A payload of four or five bytes gets only the byte
  // count. Six payload bytes (18 in all) add the version, the vendor extension ID read
  // little-endian from payload bytes 2 to 5, and a hex preview.
  EXPECT_EQ(ptp_device_info_lines(Bytes(12, 0)), (std::vector<std::string>{"  GetDeviceInfo: 12 bytes (too short)"}));
  EXPECT_EQ(ptp_device_info_lines(Bytes(3, 0)), (std::vector<std::string>{"  GetDeviceInfo: 3 bytes (too short)"}));
  EXPECT_EQ(ptp_device_info_lines(data_phase({1, 2, 3, 4})),
            (std::vector<std::string>{"  GetDeviceInfo: 16 bytes received"}));
  EXPECT_EQ(ptp_device_info_lines(data_phase({1, 2, 3, 4, 5})),
            (std::vector<std::string>{"  GetDeviceInfo: 17 bytes received"}));
  EXPECT_EQ(
      ptp_device_info_lines(data_phase({0x64, 0x00, 0x06, 0x00, 0x00, 0x00})),
      (std::vector<std::string>{"  GetDeviceInfo: 18 bytes received", "  PTP Standard Version : 0.64",
                                "  Vendor Extension ID  : 0x00000006", "  Device info (first 6 bytes): 640006000000"}));
}

TEST(PtpDeviceInfo, PreviewStopsAt64Bytes) {
  // Payload byte i holds i, so the ID reads 0x05040302 and the preview of the first 64 payload
  // bytes is 128 hex digits ending with bytes 60 to 63.
  Bytes payload(488);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i);
  const auto lines = ptp_device_info_lines(data_phase(payload));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "  GetDeviceInfo: 500 bytes received");
  EXPECT_EQ(lines[2], "  Vendor Extension ID  : 0x05040302");
  const std::string prefix = "  Device info (first 64 bytes): ";
  ASSERT_TRUE(lines[3].starts_with(prefix));
  EXPECT_EQ(lines[3].size() - prefix.size(), 128u);
  EXPECT_TRUE(lines[3].ends_with("3c3d3e3f"));
}

}  // namespace
}  // namespace varnokt
