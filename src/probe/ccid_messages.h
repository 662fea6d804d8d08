#pragma once
// The smart-card reader's side of the CCID class: the messages the probe
// sends, the replies' header, the class descriptor's lines and the first two
// bytes of an answer-to-reset. Pure: nothing here talks to a device.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "usb/device/usb_device.h"

namespace varnokt {

// Every message and reply starts with a 10-byte header: type, the data
// length (4 bytes, little-endian), slot, sequence, then three bytes whose
// meaning depends on the type (status and error in a reply).
inline constexpr std::size_t kCcidHeaderSize = 10;
// The largest reply read: the header and a short APDU reply of 262 bytes.
inline constexpr std::size_t kCcidReplyLimit = 272;

// IccPowerOn for slot 0, sequence 0, automatic voltage.
inline constexpr std::array<std::uint8_t, kCcidHeaderSize> kIccPowerOn{0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// An XfrBlock for slot 0 carrying the APDU.
Bytes ccid_xfr_block(std::span<const std::uint8_t> apdu, std::uint8_t sequence);

// A reply's header fields; the caller has checked the reply holds the header.
struct CcidReply {
  std::uint8_t type = 0;
  std::uint32_t length = 0;  // as the reader says, not what came
  std::uint8_t status = 0;
  std::uint8_t error = 0;
};
CcidReply ccid_reply_header(std::span<const std::uint8_t> reply);

// The data of a reply when its length is not 0 and the reply covers it; a
// length that lies past the reply gives nothing, never a read beyond it.
std::optional<std::span<const std::uint8_t>> ccid_reply_data(std::span<const std::uint8_t> reply);

// The lines of every CCID class descriptor (type 0x21, at least 54 bytes) in
// an interface's extra bytes: release, maximum message length, features.
std::vector<std::string> ccid_descriptor_lines(std::span<const std::uint8_t> extra);

// One line for each feature bit the probe names, in table order.
std::vector<std::string> ccid_feature_lines(std::uint32_t features);

// The TS line, and the T0 line when there is a second byte.
std::vector<std::string> atr_prefix_lines(std::span<const std::uint8_t> atr);

}  // namespace varnokt
