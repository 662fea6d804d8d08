/*
 * Runs a three-transaction PTP session over the bulk pair of the device's class-0x06 interfaces:
 * OpenSession with session id 1, then GetDeviceInfo, then CloseSession. Each command is built by
 * ptp_command and written to the OUT endpoint, and each reply is read from the IN endpoint. The
 * GetDeviceInfo data phase becomes log lines through ptp_device_info_lines. Response phases the
 * probe does not show are still read and dropped, so that the IN pipe is left empty. After a
 * successful open, the handle is closed on both return paths.
 */
#include "probe/imaging.h"

#include <algorithm>

#include <fmt/format.h>

#include "probe/generic.h"
#include "support/bytes.h"
#include "support/hex.h"
#include "usb/classes/version_text.h"
#include "usb/winusb/winusb.h"

namespace varnokt {

Bytes ptp_command(std::uint16_t operation, std::uint32_t transaction, std::span<const std::uint32_t> params) {
  // GetDeviceInfo as transaction 2 with no parameters is 12 bytes: 0C 00 00 00, 01 00, 01 10, 02
  // 00 00 00. OpenSession with its one parameter is 16 bytes.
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
  // The <= also catches a bare 12-byte header, which has no payload to show.
  if (data.size() <= kPtpHeaderSize) return {fmt::format("  GetDeviceInfo: {} bytes (too short)", data.size())};
  std::vector<std::string> lines{fmt::format("  GetDeviceInfo: {} bytes received", data.size())};
  const auto payload = data.subspan(kPtpHeaderSize);
  if (payload.size() >= 6) {
    // StandardVersion is printed as its two bytes in hex, high byte first.
    lines.push_back(fmt::format("  PTP Standard Version : {}", bcd_version_text(payload[1], payload[0])));
    // Bytes 2 to 5 of the payload, which is why at least 6 payload bytes are required.
    lines.push_back(fmt::format("  Vendor Extension ID  : 0x{:08X}", le32(payload, 2)));
    const auto preview = payload.first(std::min<std::size_t>(payload.size(), 64));
    lines.push_back(fmt::format("  Device info (first {} bytes): {}", preview.size(), hex_lower(preview)));
  }
  return lines;
}

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kImagingClass = 0x06;
constexpr std::uint32_t kWriteTimeoutSeconds = 5;
constexpr auto kReadTimeout = 5s;
constexpr std::size_t kResponseLimit = 512;
constexpr std::size_t kDataLimit = 65536;
constexpr std::size_t kResponsePhaseLimit = 32;

constexpr std::uint16_t kDataBlock = 2;

// Reads the code field at offset 6; the caller checks for a full 12-byte header first.
std::uint16_t response_code(const Bytes& reply) { return le16(reply, 6); }

// A data container, even one of the bare header, is followed by its
// response; any other container in its place was the response itself.
bool is_data_container(const Bytes& reply) { return reply.size() >= 6 && le16(reply, 4) == kDataBlock; }

}  // namespace

void probe_ptp(const UsbDevice& device, const LogSink& log) {
  log("  Imaging probe (PTP GetDeviceInfo)");
  auto handle = open_device_interface(device);
  if (!handle) {
    log(fmt::format("  Cannot open: {}", handle.error().message));
    return;
  }
  const auto pair = find_bulk_endpoints(device, kImagingClass);
  if (!pair) {
    log("  No bulk endpoints found for PTP session");
    close_device_interface(*handle);
    return;
  }
  const auto [out, in] = *pair;

  // Transaction ids are fixed: 1, 2 and 3, whatever was answered.
  const std::uint32_t session_id = 1;
  // A failed write logs nothing. A reply shorter than a header is also dropped silently, and the
  // probe moves on to GetDeviceInfo either way.
  if (auto sent = write_pipe(*handle, out, ptp_command(kPtpOpenSession, 1, {&session_id, 1}), kWriteTimeoutSeconds)) {
    log(fmt::format("  OpenSession sent ({} bytes)", *sent));
    auto reply = read_pipe(*handle, in, kResponseLimit, kReadTimeout);
    if (reply && reply->size() >= kPtpHeaderSize)
      log(fmt::format("  OpenSession response: 0x{:04X} ({})", response_code(*reply),
                      ptp_response_name(response_code(*reply))));
  }

  if (auto sent = write_pipe(*handle, out, ptp_command(kPtpGetDeviceInfo, 2), kWriteTimeoutSeconds); !sent) {
    log(fmt::format("  GetDeviceInfo send failed: {}", sent.error().message));
  } else if (auto data = read_pipe(*handle, in, kDataLimit, kReadTimeout); !data) {
    log(fmt::format("  GetDeviceInfo data read failed: {}", data.error().message));
  } else {
    for (auto& line : ptp_device_info_lines(*data)) log(std::move(line));
    // Up to 32 bytes, result dropped. Without this read, the GetDeviceInfo response would be what
    // the CloseSession read below receives.
    if (is_data_container(*data)) (void)read_pipe(*handle, in, kResponsePhaseLimit, kReadTimeout);
  }

  // The response to CloseSession is read too, so that it does not wait in
  // the device for the next session's first read.
  if (write_pipe(*handle, out, ptp_command(kPtpCloseSession, 3), kWriteTimeoutSeconds))
    (void)read_pipe(*handle, in, kResponsePhaseLimit, kReadTimeout);
  close_device_interface(*handle);
}

}  // namespace varnokt
