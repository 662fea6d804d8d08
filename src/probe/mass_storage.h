#pragma once
// The mass-storage probe: one SCSI INQUIRY through the bulk-only transport
// (command block wrapper out, data in, command status wrapper in), showing
// the vendor, product and revision texts.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "jobs/shared_log.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// Tag 1, 36 bytes from the device, LUN 0, a 6-byte INQUIRY asking for 36.
inline constexpr std::array<std::uint8_t, 31> kInquiryCommandBlockWrapper{
    0x55, 0x53, 0x42, 0x43, 0x01, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x80, 0x00, 0x06, 0x12,
    0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

inline constexpr std::size_t kInquiryLength = 36;
inline constexpr std::size_t kStatusWrapperLength = 13;

struct InquiryTexts {
  std::string vendor;    // bytes 8-15
  std::string product;   // bytes 16-31
  std::string revision;  // bytes 32-35
  friend bool operator==(const InquiryTexts&, const InquiryTexts&) = default;
};

// Each field is cut to the bytes received (empty when the reply ends before
// it), decoded as UTF-8 with replacements and trimmed.
InquiryTexts inquiry_texts(std::span<const std::uint8_t> data);

// The status byte of a command status wrapper: exactly 13 bytes beginning
// "USBS". A device that has no data to give sends it in place of the data.
std::optional<std::uint8_t> status_wrapper_status(std::span<const std::uint8_t> reply);

void probe_mass_storage(const UsbDevice& device, const LogSink& log);

}  // namespace varnokt
