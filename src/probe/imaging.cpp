#include "probe/imaging.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/bytes.h"
#include "support/hex.h"
#include "usb/classes/version_text.h"

namespace varnokt {

Bytes ptp_command(std::uint16_t operation, std::uint32_t transaction, std::span<const std::uint32_t> params) {
  Bytes c(kPtpHeaderSize + 4 * params.size(), 0);
  put_le32(c, 0, static_cast<std::uint32_t>(c.size()));
  put_le16(c, 4, 1);  // command block
  put_le16(c, 6, operation);
  put_le32(c, 8, transaction);
  for (std::size_t i = 0; i < params.size(); ++i) put_le32(c, kPtpHeaderSize + 4 * i, params[i]);
  return c;
}

std::string_view ptp_response_name(std::uint16_t code) {
  switch (code) {
    case 0x2001: return "OK";
    case 0x2002: return "General Error";
    case 0x2003: return "Session Not Open";
    case 0x201E: return "Session Already Open";
    default: return "Unknown";
  }
}

std::vector<std::string> ptp_device_info_lines(std::span<const std::uint8_t> data) {
  if (data.size() <= kPtpHeaderSize) return {fmt::format("  GetDeviceInfo: {} bytes (too short)", data.size())};
  std::vector<std::string> lines{fmt::format("  GetDeviceInfo: {} bytes received", data.size())};
  const auto payload = data.subspan(kPtpHeaderSize);
  if (payload.size() >= 6) {
    // StandardVersion is printed as its two bytes in hex, high byte first.
    lines.push_back(fmt::format("  PTP Standard Version : {}", bcd_version_text(payload[1], payload[0])));
    lines.push_back(fmt::format("  Vendor Extension ID  : 0x{:08X}", le32(payload, 2)));
    const auto preview = payload.first(std::min<std::size_t>(payload.size(), 64));
    lines.push_back(fmt::format("  Device info (first {} bytes): {}", preview.size(), hex_lower(preview)));
  }
  return lines;
}

}  // namespace varnokt
