/*
 * Runs the smart-card probe on one device: it opens the WinUSB interface, logs the CCID
 * descriptors of every smart-card interface, then, if bulk IN and OUT endpoints are found, powers
 * the card on and sends two fixed APDUs. Each exchange writes one message to the OUT pipe and
 * makes one read of up to kCcidReplyLimit bytes from the IN pipe. Once the open succeeds, the
 * handle is closed on every path.
 */
#include "probe/ccid_probe.h"

#include <array>

#include <fmt/format.h>

#include "probe/ccid_messages.h"
#include "probe/generic.h"
#include "support/hex.h"

namespace varnokt {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kSmartCardClass = 0x0B;
constexpr std::uint32_t kWriteTimeoutSeconds = 5;
constexpr auto kReadTimeout = 5s;

constexpr std::array<std::uint8_t, 7> kSelectMasterFile{0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
constexpr std::array<std::uint8_t, 5> kGetDataCplc{0x80, 0xCA, 0x9F, 0x7F, 0x00};

// Taken by value so each line can be moved into the sink.
void push_all(std::vector<std::string> lines, const LogSink& log) {
  for (auto& line : lines) log(std::move(line));
}

// Every configuration and interface is scanned, so a reader with several smart-card interfaces
// logs the descriptors of each.
void descriptor_lines(const UsbDevice& device, const LogSink& log) {
  for (const auto& config : device.configs)
    for (const auto& iface : config.interfaces)
      if (iface.class_code == kSmartCardClass) push_all(ccid_descriptor_lines(iface.extra), log);
}

void power_on_and_exchange(const WinUsbHandle& handle, std::uint8_t out, std::uint8_t in, const LogSink& log) {
  // IccPowerOn goes out with sequence 0 from the fixed array; the XfrBlocks that follow use
  // sequence 1.
  if (auto sent = write_pipe(handle, out, kIccPowerOn, kWriteTimeoutSeconds); !sent) {
    log(fmt::format("  IccPowerOn send failed: {}", sent.error().message));
    return;
  }
  auto reply = read_pipe(handle, in, kCcidReplyLimit, kReadTimeout);
  if (!reply) {
    log(fmt::format("  IccPowerOn read failed: {}", reply.error().message));
    return;
  }
  // Checked before ccid_reply_header, which reads the header bytes without a bounds check.
  if (reply->size() < kCcidHeaderSize) {
    log(fmt::format("  IccPowerOn response too short: {} bytes", reply->size()));
    return;
  }
  const CcidReply header = ccid_reply_header(*reply);
  log(fmt::format("  IccPowerOn response type: 0x{:02X}", header.type));
  log(fmt::format("  Status: 0x{:02X}  Error: 0x{:02X}", header.status, header.error));
  // Status and error are logged even when the ATR is absent or its declared length runs past the
  // reply.
  if (const auto atr = ccid_reply_data(*reply)) {
    log(fmt::format("  ATR ({} bytes): {}", atr->size(), hex_lower(*atr)));
    decode_atr_prefix(*atr, log);
  }
  // The APDUs go out whatever the power-on status or error was; only a failed write, a failed read
  // or a short reply returns before this.
  ccid_transmit(handle, out, in, kSelectMasterFile, "SELECT MF", log);
  ccid_transmit(handle, out, in, kGetDataCplc, "GET DATA (CPLC)", log);
}

}  // namespace

void decode_atr_prefix(std::span<const std::uint8_t> atr, const LogSink& log) { push_all(atr_prefix_lines(atr), log); }

void ccid_transmit(const WinUsbHandle& handle, std::uint8_t out, std::uint8_t in, std::span<const std::uint8_t> apdu,
                   std::string_view label, const LogSink& log) {
  if (!write_pipe(handle, out, ccid_xfr_block(apdu, 1), kWriteTimeoutSeconds)) return;
  auto reply = read_pipe(handle, in, kCcidReplyLimit, kReadTimeout);
  if (!reply || reply->size() < kCcidHeaderSize) return;
  // Only the status byte is logged; the error byte of the reply is not shown here.
  const std::uint8_t status = ccid_reply_header(*reply).status;
  if (const auto data = ccid_reply_data(*reply))
    log(fmt::format("  {} → status 0x{:02X}: {}", label, status, hex_lower(*data)));
  else
    log(fmt::format("  {} → status 0x{:02X} (no data)", label, status));
}

void probe_ccid(const UsbDevice& device, const LogSink& log) {
  log("  CCID probe (Smart Card — IccPowerOn + ATR)");
  auto handle = open_device_interface(device);
  if (!handle) {
    log(fmt::format("  Cannot open: {}", handle.error().message));
    return;
  }
  descriptor_lines(device, log);
  // The pair comes back as (out, in), matching the parameter order of power_on_and_exchange.
  if (const auto pair = find_bulk_endpoints(device, kSmartCardClass))
    power_on_and_exchange(*handle, pair->first, pair->second, log);
  else
    log("  No bulk endpoints found for CCID");
  // Reached on every path after a successful open, including when no bulk endpoints were found.
  close_device_interface(*handle);
}

}  // namespace varnokt
