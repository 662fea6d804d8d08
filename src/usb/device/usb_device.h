#pragma once
// The records one enumeration returns for each present USB device. Plain
// values: each owns its texts and byte lists, and copying a record copies its
// whole configuration tree.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnokt {

using Bytes = std::vector<std::uint8_t>;

// Speed index as the hub driver reports it; anything above 4 is kept as 5.
enum class UsbSpeed : std::uint8_t { Low = 0, Full = 1, High = 2, Super = 3, SuperPlus = 4, Unknown = 5 };

inline UsbSpeed speed_from_byte(std::uint8_t b) { return b > 4 ? UsbSpeed::Unknown : static_cast<UsbSpeed>(b); }

struct DeviceDescriptor {
  std::uint16_t bcdUSB = 0;
  std::uint16_t idVendor = 0;
  std::uint16_t idProduct = 0;
  std::uint16_t bcdDevice = 0;
  std::uint8_t bDeviceClass = 0;
  std::uint8_t bDeviceSubClass = 0;
  std::uint8_t bDeviceProtocol = 0;
  std::uint8_t bMaxPacketSize0 = 0;
  std::uint8_t iManufacturer = 0;
  std::uint8_t iProduct = 0;
  std::uint8_t iSerialNumber = 0;
  std::uint8_t bNumConfigurations = 0;
  friend bool operator==(const DeviceDescriptor&, const DeviceDescriptor&) = default;
};

struct EndpointInfo {
  Bytes extra;  // whole descriptors that follow the endpoint descriptor
  std::uint16_t max_packet = 0;
  std::uint8_t address = 0;
  std::uint8_t attributes = 0;
  std::uint8_t interval = 0;
  friend bool operator==(const EndpointInfo&, const EndpointInfo&) = default;
};

// One interface descriptor, that is one alternate setting.
struct InterfaceInfo {
  std::vector<EndpointInfo> endpoints;
  Bytes extra;  // descriptors between the interface descriptor and its first endpoint
  std::uint8_t number = 0;
  std::uint8_t alternate = 0;
  std::uint8_t class_code = 0;  // bInterfaceClass
  std::uint8_t subclass = 0;
  std::uint8_t protocol = 0;
  std::uint8_t i_interface = 0;
  friend bool operator==(const InterfaceInfo&, const InterfaceInfo&) = default;
};

struct ConfigInfo {
  std::vector<InterfaceInfo> interfaces;
  Bytes extra;  // always empty
  std::uint16_t max_power_ma = 0;
  std::uint8_t configuration_value = 0;
  std::uint8_t i_configuration = 0;
  std::uint8_t attributes = 0;
  friend bool operator==(const ConfigInfo&, const ConfigInfo&) = default;
};

struct UsbDevice {
  std::string instance_id;
  std::string hub_path;
  std::vector<std::uint32_t> port_chain;  // controller position, then hub ports from the root down
  std::vector<ConfigInfo> configs;
  std::vector<std::pair<std::uint8_t, std::string>> extra_strings;  // indices 4..15
  std::optional<std::string> winusb_path;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::optional<std::string> serial;
  DeviceDescriptor descriptor;
  std::uint32_t port = 0;
  std::uint16_t vid = 0;
  std::uint16_t pid = 0;
  UsbSpeed speed = UsbSpeed::Unknown;
  friend bool operator==(const UsbDevice&, const UsbDevice&) = default;
};

}  // namespace varnokt
