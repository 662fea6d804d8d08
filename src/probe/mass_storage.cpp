/*
 * Finds the bulk OUT/IN pair of the device's class-0x08 interfaces, writes the fixed 31-byte
 * INQUIRY command wrapper, reads up to 36 bytes of data and then the 13-byte status wrapper.
 * inquiry_texts cuts the vendor, product and revision fields out of the data.
 * status_wrapper_status recognises a status wrapper arriving in the data's place, which ends the
 * exchange early.
 */
#include "probe/mass_storage.h"

#include <algorithm>

#include <fmt/format.h>

#include "probe/generic.h"
#include "support/text.h"
#include "usb/winusb/winusb.h"

namespace varnokt {
namespace {

std::string field(std::span<const std::uint8_t> data, std::size_t from, std::size_t to) {
  // A start past the end gives an empty text, and the end is clipped to what arrived. From 20
  // bytes, the product field (16 to 32) takes bytes 16 to 19.
  if (data.size() <= from) return {};
  return trim(utf8_lossy(data.subspan(from, std::min(to, data.size()) - from)));
}

using namespace std::chrono_literals;

constexpr std::uint8_t kMassStorageClass = 0x08;
constexpr std::uint32_t kWriteTimeoutSeconds = 3;
constexpr auto kReadTimeout = 3s;
// Fewer bytes than this hold not even the vendor field's start.
constexpr std::size_t kInquiryMinimum = 8;

void inquiry(const WinUsbHandle& handle, std::uint8_t out, std::uint8_t in, const LogSink& log) {
  if (auto sent = write_pipe(handle, out, kInquiryCommandBlockWrapper, kWriteTimeoutSeconds); !sent) {
    log(fmt::format("  CBW write failed: {}", sent.error().message));
    return;
  }
  auto data = read_pipe(handle, in, kInquiryLength, kReadTimeout);
  if (!data) {
    log(fmt::format("  INQUIRY data read failed: {}", data.error().message));
    return;
  }
  // A device with no data to give ends the command with its status at once.
  if (const auto status = status_wrapper_status(*data)) {
    log(fmt::format("  INQUIRY returned the command status wrapper instead of data (status 0x{:02X})", *status));
    return;
  }
  // From 8 bytes up the texts are printed even when incomplete. A 12-byte reply gives a four-byte
  // vendor and an empty product and revision.
  if (data->size() >= kInquiryMinimum) {
    const InquiryTexts texts = inquiry_texts(*data);
    log("  SCSI INQUIRY success:");
    log(fmt::format("    Vendor:   {}", texts.vendor));
    log(fmt::format("    Product:  {}", texts.product));
    log(fmt::format("    Revision: {}", texts.revision));
  } else {
    log(fmt::format("  INQUIRY data: {} bytes (short)", data->size()));
  }
  // The status wrapper follows the data, short or not; left unread, it would
  // be the next run's INQUIRY data.
  (void)read_pipe(handle, in, kStatusWrapperLength, kReadTimeout);
}

}  // namespace

void probe_mass_storage(const UsbDevice& device, const LogSink& log) {
  log("  Mass Storage probe (SCSI INQUIRY via CBW/CSW)");
  auto handle = open_device_interface(device);
  if (!handle) {
    log(fmt::format("  Cannot open: {}", handle.error().message));
    return;
  }
  if (const auto pair = find_bulk_endpoints(device, kMassStorageClass))
    inquiry(*handle, pair->first, pair->second, log);
  else
    log("  No bulk endpoints found");
  close_device_interface(*handle);
}

InquiryTexts inquiry_texts(std::span<const std::uint8_t> data) {
  return {field(data, 8, 16), field(data, 16, 32), field(data, 32, 36)};
}

std::optional<std::uint8_t> status_wrapper_status(std::span<const std::uint8_t> reply) {
  // The exact-length check also keeps reply[12], the status byte, in range.
  if (reply.size() != kStatusWrapperLength) return std::nullopt;
  // Compares the first four bytes with the characters of the literal; its terminating zero is not
  // compared.
  if (!std::equal(reply.begin(), reply.begin() + 4, "USBS")) return std::nullopt;
  return reply[12];
}

}  // namespace varnokt
