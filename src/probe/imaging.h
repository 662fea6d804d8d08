#pragma once
// The imaging probe: a Picture Transfer Protocol session over the bulk pair
// of a camera's or scanner's still-image interface. It opens a session, asks
// for the device information dataset, shows its first two fields and a hex
// preview, and closes the session again.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/shared_log.h"
#include "usb/device/usb_device.h"

namespace varnokt {

inline constexpr std::uint16_t kPtpGetDeviceInfo = 0x1001;
inline constexpr std::uint16_t kPtpOpenSession = 0x1002;
inline constexpr std::uint16_t kPtpCloseSession = 0x1003;

// Every container starts with length (4), type (2), code (2) and
// transaction id (4), all little-endian.
inline constexpr std::size_t kPtpHeaderSize = 12;

// A command block container: the header, then each parameter as 4 bytes.
Bytes ptp_command(std::uint16_t operation, std::uint32_t transaction, std::span<const std::uint32_t> params = {});

// "OK", "General Error", "Session Not Open", "Session Already Open", else
// "Unknown".
std::string_view ptp_response_name(std::uint16_t code);

// The lines a GetDeviceInfo data phase gives: "too short" up to the bare
// header, else the count and, from a payload of 6 bytes on, the standard
// version, the vendor extension id and a preview of at most 64 bytes.
std::vector<std::string> ptp_device_info_lines(std::span<const std::uint8_t> data);

void probe_ptp(const UsbDevice& device, const LogSink& log);

}  // namespace varnokt
