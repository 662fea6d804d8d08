#pragma once
// DeviceTree: a self-contained, display-ready view of one enumerated device
// for the Tree tab. It never refers back to the UsbDevice, keeps the record's
// order throughout and is replaced whole on a refresh, never changed.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "usb/classes/transfer_type.h"
#include "usb/classes/usb_class.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// One line of a decoded class-specific descriptor.
struct DecodedField {
  std::string label;
  std::string value;
  friend bool operator==(const DecodedField&, const DecodedField&) = default;
};

struct EndpointNode {
  std::uint8_t address = 0;
  bool is_out = false;  // bit 7 of the address clear: host to device
  TransferType transfer_type = TransferType::Control;
  std::uint16_t max_packet = 0;  // all 16 bits, as read
  std::uint64_t interval_us = 0;
  Bytes extra;
};

// One alternate setting.
struct InterfaceNode {
  std::uint8_t number = 0;
  std::uint8_t alternate = 0;
  UsbClass interface_class = UsbClass::Unknown;
  std::uint8_t class_code = 0;
  std::uint8_t sub_code = 0;
  std::uint8_t proto_code = 0;
  Bytes extra;
  std::vector<DecodedField> fields;
  std::vector<EndpointNode> endpoints;
};

struct ConfigNode {
  std::uint8_t index = 0;            // 0-based position in the record
  std::uint8_t interface_count = 0;  // every alternate setting counted
  std::uint16_t max_power_ma = 0;
  bool self_powered = false;
  bool remote_wakeup = false;
  std::vector<InterfaceNode> interfaces;
};

struct DeviceTree {
  std::uint16_t vid = 0;
  std::uint16_t pid = 0;
  std::uint8_t bus = 0;
  std::uint8_t port = 0;
  std::vector<std::uint32_t> port_chain;
  std::string usb_ver;
  std::string speed;
  UsbClass device_class = UsbClass::Unknown;
  std::uint8_t class_code = 0;
  std::uint8_t sub_code = 0;
  std::uint8_t proto_code = 0;
  std::uint8_t max_packet0 = 0;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::optional<std::string> serial;
  std::vector<std::pair<std::uint8_t, std::string>> extra_strings;
  std::vector<ConfigNode> configs;
};

// Pure: reads the record only. Malformed descriptor bytes shorten the
// decoded view; the function never fails.
DeviceTree build_descriptor_tree(const UsbDevice& device);

}  // namespace varnokt
