#pragma once
// DeviceInfo: the flat summary of one device that the device list, header
// card, Compare tab and session files show and store. It owns its texts and
// keeps no link to the UsbDevice it was made from.

#include <cstdint>
#include <optional>
#include <string>

#include "usb/classes/usb_class.h"
#include "usb/classes/version_text.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// Fields in the order session files write them.
struct DeviceInfo {
  std::uint8_t bus = 0;
  std::uint8_t address = 0;  // the hub port number, as `port`
  std::uint8_t port = 0;
  std::uint16_t vid = 0;
  std::uint16_t pid = 0;
  std::string usb_ver;
  UsbClass device_class = UsbClass::Unknown;
  std::uint8_t class_code = 0;
  std::uint8_t sub_code = 0;
  std::uint8_t proto_code = 0;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::optional<std::string> serial;
  std::string speed;
  std::uint8_t num_configs = 0;
  friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

struct ClassTriple {
  std::uint8_t class_code = 0;
  std::uint8_t sub_code = 0;
  std::uint8_t proto_code = 0;
  friend bool operator==(const ClassTriple&, const ClassTriple&) = default;
};

// The device's own class when it is not 0; else the first interface entry
// (configurations, then interfaces, alternate settings included) with a
// non-zero class; else (0, device subclass, device protocol).
ClassTriple class_triple(const UsbDevice& device);

// The host controller's position (first port-chain element, 0 for an empty
// chain) and the hub port number, both truncated to 8 bits.
std::uint8_t bus_number(const UsbDevice& device);
std::uint8_t port_number(const UsbDevice& device);

DeviceInfo to_device_info(const UsbDevice& device);

// The name a device is shown by everywhere: its product, or VID:PID.
std::string device_name(const DeviceInfo& d);

}  // namespace varnokt
