#pragma once
// The smart-card probe: the reader's CCID class descriptor, a power-on of
// the card with its answer-to-reset, and two fixed APDUs in transfer blocks.

#include <cstdint>
#include <span>
#include <string_view>

#include "jobs/shared_log.h"
#include "usb/device/usb_device.h"
#include "usb/winusb/winusb.h"

namespace varnokt {

void probe_ccid(const UsbDevice& device, const LogSink& log);

// One XfrBlock exchange (sequence 1): "  {label} → status 0x..: {hex}", or
// "(no data)" when the reply carries none it covers. A failed write or read,
// or a reply shorter than the header, is silent.
void ccid_transmit(const WinUsbHandle& handle, std::uint8_t out, std::uint8_t in, std::span<const std::uint8_t> apdu,
                   std::string_view label, const LogSink& log);

// Pushes the TS line and, with a second byte, the T0 line.
void decode_atr_prefix(std::span<const std::uint8_t> atr, const LogSink& log);

}  // namespace varnokt
