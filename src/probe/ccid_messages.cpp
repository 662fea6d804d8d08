/*
 * Builds and reads CCID bulk messages as plain byte arrays and turns class descriptors and the
 * first ATR bytes into log lines; nothing here touches a device. ccid_xfr_block puts the 10-byte
 * header in front of an APDU, and ccid_reply_header and ccid_reply_data read a reply back, the
 * latter checking the declared length against the bytes that arrived. ccid_descriptor_lines walks
 * a chain of length-prefixed descriptors and passes each CCID one's feature word to
 * ccid_feature_lines.
 */
#include "probe/ccid_messages.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/bytes.h"
#include "usb/classes/version_text.h"

namespace varnokt {
namespace {

// The furthest read in an accepted descriptor is le32 at offset 44, ending at byte 48, so any
// descriptor of at least this length covers every read below.
constexpr std::size_t kCcidDescriptorMinimum = 54;

const char* convention(std::uint8_t ts) {
  switch (ts) {
    case 0x3B: return "Direct convention";
    case 0x3F: return "Inverse convention";
    default: return "Unknown convention";
  }
}

}  // namespace

Bytes ccid_xfr_block(std::span<const std::uint8_t> apdu, std::uint8_t sequence) {
  // Bytes left at 0 are the slot (5) and the three type-dependent bytes (7 to 9); m[0] is the
  // message type.
  Bytes m(kCcidHeaderSize + apdu.size(), 0);
  m[0] = 0x6F;
  // Little-endian length in bytes 1 to 4: a 5-byte APDU gives a 15-byte message with m[1] = 5.
  put_le32(m, 1, static_cast<std::uint32_t>(apdu.size()));
  m[6] = sequence;
  std::copy(apdu.begin(), apdu.end(), m.begin() + kCcidHeaderSize);
  return m;
}

CcidReply ccid_reply_header(std::span<const std::uint8_t> reply) {
  // No bounds check: byte 8 is read, so the caller must first check the reply holds
  // kCcidHeaderSize bytes, as both callers in ccid_probe.cpp do.
  return {reply[0], le32(reply, 1), reply[7], reply[8]};
}

std::optional<std::span<const std::uint8_t>> ccid_reply_data(std::span<const std::uint8_t> reply) {
  if (reply.size() < kCcidHeaderSize) return std::nullopt;
  // In 64 bits: a length near 2^32 would wrap the sum in 32.
  const std::uint64_t length = le32(reply, 1);
  // A zero length also gives nullopt, so "no data" and "data missing" look the same to the caller.
  // Example: a 20-byte reply declaring 12 needs 22 bytes and yields nothing.
  if (length == 0 || reply.size() < kCcidHeaderSize + length) return std::nullopt;
  return reply.subspan(kCcidHeaderSize, static_cast<std::size_t>(length));
}

std::vector<std::string> ccid_feature_lines(std::uint32_t features) {
  std::vector<std::string> lines;
  if (features & 0x2) lines.emplace_back("    Auto parameter negotiation");
  if (features & 0x4) lines.emplace_back("    Auto ICC activation");
  if (features & 0x40000) lines.emplace_back("    Extended APDU");
  return lines;
}

std::vector<std::string> ccid_descriptor_lines(std::span<const std::uint8_t> extra) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // A length below 2 would not advance the walk (0 would loop forever) and one past the end would
  // overrun, so either ends the walk and drops the rest.
  while (extra.size() - at >= 2) {
    const std::size_t length = extra[at];
    if (length < 2 || length > extra.size() - at) break;
    const auto d = extra.subspan(at, length);
    // bcdCCID is little-endian in bytes 2 and 3, hence the high byte d[3] is passed first.
    if (length >= kCcidDescriptorMinimum && d[1] == 0x21) {
      lines.push_back(fmt::format("  CCID descriptor: bcdCCID={}  dwMaxMessageLength={}", bcd_version_text(d[3], d[2]),
                                  le32(d, 44)));
      const std::uint32_t features = le32(d, 40);
      lines.push_back(fmt::format("  dwFeatures: 0x{:08X}", features));
      for (auto& line : ccid_feature_lines(features)) lines.push_back(std::move(line));
    }
    at += length;
  }
  return lines;
}

std::vector<std::string> atr_prefix_lines(std::span<const std::uint8_t> atr) {
  std::vector<std::string> lines;
  if (atr.empty()) return lines;
  lines.push_back(fmt::format("  TS: 0x{:02X} — {}", atr[0], convention(atr[0])));
  // The low nibble of T0 is the historical byte count logged.
  if (atr.size() >= 2) lines.push_back(fmt::format("  T0: 0x{:02X} — {} historical bytes", atr[1], atr[1] & 0x0F));
  return lines;
}

}  // namespace varnokt
