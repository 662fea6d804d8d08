/*
 * Unit tests for the mass-storage helpers: the fixed inquiry command wrapper, the vendor, product
 * and revision texts cut from inquiry data, and the status byte taken from a 13-byte status
 * wrapper.
 */
#include "probe/mass_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace varnokt {
namespace {

// Builds inquiry data as an 8-byte header followed by the given text, so a 28-character text gives
// the 36 bytes the tests expect.
Bytes inquiry(std::string_view vendor_product_revision) {
  Bytes d(8 + vendor_product_revision.size());
  const std::uint8_t header[] = {0x00, 0x80, 0x04, 0x02, 0x1F, 0x00, 0x00, 0x00};
  std::copy(std::begin(header), std::end(header), d.begin());
  std::copy(vendor_product_revision.begin(), vendor_product_revision.end(), d.begin() + 8);
  return d;
}

TEST(InquiryWrapper, TheThirtyOneBytes) {
  const Bytes expected{0x55, 0x53, 0x42, 0x43, 0x01, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x80, 0x00, 0x06, 0x12,
                       0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(Bytes(kInquiryCommandBlockWrapper.begin(), kInquiryCommandBlockWrapper.end()), expected);
}

TEST(InquiryTexts, FieldsCutToTheBytesReceived) {
  const Bytes full = inquiry("ACME    Flash Disk      1.00");
  ASSERT_EQ(full.size(), 36u);
  struct Row {
    std::size_t length;
    InquiryTexts texts;
  };
  // Vendor spans bytes 8 to 15, product 16 to 31 and revision 32 to 35. Each field is cut at the
  // bytes received and loses its trailing spaces, so 20 bytes leave the product as "Flas".
  const Row rows[] = {
      {36, {"ACME", "Flash Disk", "1.00"}},
      {35, {"ACME", "Flash Disk", "1.0"}},
      {32, {"ACME", "Flash Disk", ""}},
      {20, {"ACME", "Flas", ""}},
      {16, {"ACME", "", ""}},
      {12, {"ACME", "", ""}},
      {9, {"A", "", ""}},
      {8, {"", "", ""}},
      {0, {"", "", ""}},
  };
  for (const auto& r : rows) EXPECT_EQ(inquiry_texts(std::span(full).first(r.length)), r.texts) << r.length;
}

TEST(InquiryTexts, InvalidBytesBecomeReplacements) {
  const Bytes d = inquiry(std::string_view("\xC3(      ", 8));
  // The invalid lead byte becomes U+FFFD, and the padding after it is trimmed.
  EXPECT_EQ(inquiry_texts(d).vendor, "\xEF\xBF\xBD(");
}

TEST(StatusWrapper, ExactlyThirteenBytesBeginningUsbs) {
  const Bytes csw{'U', 'S', 'B', 'S', 1, 0, 0, 0, 36, 0, 0, 0, 0x01};
  // The status is the last byte; any other length, or a fourth signature byte other than 'S',
  // gives no status.
  EXPECT_EQ(status_wrapper_status(csw), 0x01);
  Bytes longer = csw;
  longer.push_back(0);
  EXPECT_EQ(status_wrapper_status(longer), std::nullopt);
  EXPECT_EQ(status_wrapper_status(std::span(csw).first(12)), std::nullopt);
  Bytes other = csw;
  other[3] = 'C';
  EXPECT_EQ(status_wrapper_status(other), std::nullopt);
}

}  // namespace
}  // namespace varnokt
