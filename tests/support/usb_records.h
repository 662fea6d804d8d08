#pragma once
// Minimal device records for tests that need a VID, a PID and maybe a name.

#include <optional>
#include <string>

#include "usb/device/usb_device.h"

namespace varnokt::test {

inline UsbDevice usb_record(std::uint16_t vid, std::uint16_t pid, std::optional<std::string> product = std::nullopt) {
  UsbDevice d;
  d.vid = d.descriptor.idVendor = vid;
  d.pid = d.descriptor.idProduct = pid;
  d.product = std::move(product);
  return d;
}

}  // namespace varnokt::test
