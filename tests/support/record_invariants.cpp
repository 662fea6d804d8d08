#include "support/record_invariants.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/text.h"

namespace varnokt {
namespace {

// A concatenation of whole descriptors, none an interface or endpoint.
void expect_whole_descriptors(const Bytes& extra, const std::string& where) {
  std::size_t pos = 0;
  while (pos < extra.size()) {
    ASSERT_LT(pos + 1, extra.size()) << where << ": a lone byte at " << pos;
    const std::size_t len = extra[pos];
    ASSERT_GE(len, 2u) << where << ": bLength " << len << " at " << pos;
    ASSERT_LE(pos + len, extra.size()) << where << ": descriptor at " << pos << " runs past the end";
    EXPECT_NE(extra[pos + 1], 4) << where << ": an interface descriptor in extra bytes";
    EXPECT_NE(extra[pos + 1], 5) << where << ": an endpoint descriptor in extra bytes";
    pos += len;
  }
}

void expect_clean_text(const std::string& text, const std::string& where) {
  EXPECT_FALSE(text.empty()) << where << " is present but empty";
  EXPECT_EQ(trim(text), text) << where << " is not trimmed";
  EXPECT_EQ(utf8_lossy(text), text) << where << " is not valid UTF-8";
}

void expect_record(const UsbDevice& d) {
  // 1. VID and PID agree with the descriptor.
  EXPECT_EQ(d.vid, d.descriptor.idVendor);
  EXPECT_EQ(d.pid, d.descriptor.idProduct);

  // 2. The port chain: controller position (1-based) and one port per hub level.
  if (!d.port_chain.empty()) {
    EXPECT_GE(d.port_chain.size(), 2u);
    EXPECT_GE(d.port_chain.front(), 1u);
    EXPECT_EQ(d.port_chain.back(), d.port);
  }

  // 3. No more configurations than the device has; the record's extra is empty.
  EXPECT_LE(d.configs.size(), d.descriptor.bNumConfigurations);
  for (std::size_t c = 0; c < d.configs.size(); ++c) {
    const auto& config = d.configs[c];
    EXPECT_TRUE(config.extra.empty()) << "configuration " << c;
    // 4. Extra bytes are whole descriptors.
    for (std::size_t i = 0; i < config.interfaces.size(); ++i) {
      const auto& intf = config.interfaces[i];
      const std::string where = fmt::format("configuration {} interface {}", c, i);
      expect_whole_descriptors(intf.extra, where);
      for (std::size_t e = 0; e < intf.endpoints.size(); ++e)
        expect_whole_descriptors(intf.endpoints[e].extra, fmt::format("{} endpoint {}", where, e));
    }
  }

  // 5. Extra strings: indices 4 to 15, ascending, each at most once.
  int previous = 3;
  for (const auto& [index, text] : d.extra_strings) {
    EXPECT_GT(index, previous) << "extra strings out of order";
    EXPECT_LE(index, 15);
    previous = index;
    // 6. Texts are trimmed and never empty.
    expect_clean_text(text, fmt::format("extra string {}", index));
  }
  if (d.manufacturer) expect_clean_text(*d.manufacturer, "manufacturer");
  if (d.product) expect_clean_text(*d.product, "product");
  if (d.serial) expect_clean_text(*d.serial, "serial");

  // 7. The speed index.
  EXPECT_LE(static_cast<int>(d.speed), 5);
}

}  // namespace

void expect_record_invariants(const std::vector<UsbDevice>& devices) {
  for (const auto& d : devices) {
    SCOPED_TRACE(fmt::format("record {:04X}:{:04X} '{}'", d.vid, d.pid, d.instance_id));
    expect_record(d);
  }
}

}  // namespace varnokt
