#include "usb/classes/endpoint_interval.h"

#include <algorithm>

#include "usb/classes/speed.h"

namespace varnokt {

std::uint64_t endpoint_interval_us(UsbSpeed speed, TransferType type, std::uint8_t b_interval) {
  const bool fast = is_fast_speed(speed);
  switch (type) {
    case TransferType::Control: return 1000;
    case TransferType::Bulk: return fast ? 125 : 1000;
    case TransferType::Isochronous:
    case TransferType::Interrupt: break;
  }
  // Frames below high speed, microframes from it on. Only a slow interrupt
  // endpoint counts bInterval itself; the others count a power of two.
  if (!fast && type == TransferType::Interrupt) return std::uint64_t{b_interval} * 1000;
  const unsigned exponent = std::min(std::max(unsigned{b_interval}, 1u) - 1u, 15u);
  return std::uint64_t{fast ? 125u : 1000u} << exponent;
}

}  // namespace varnokt
