/*
 * Builds the flat DeviceInfo summary from a UsbDevice. class_triple picks the class codes, bus and
 * port take only their low byte, and the version and speed become text through their helpers.
 * device_name then gives the product string, or the ID pair when there is none.
 */
#include "usb/classes/device_info.h"

#include <fmt/format.h>

#include "usb/classes/speed.h"

namespace varnokt {

ClassTriple class_triple(const UsbDevice& device) {
  const DeviceDescriptor& d = device.descriptor;
  // A non-zero device class wins; 0 means the class is given per interface, so the search goes on.
  if (d.bDeviceClass != 0) return {d.bDeviceClass, d.bDeviceSubClass, d.bDeviceProtocol};
  for (const ConfigInfo& config : device.configs)
    for (const InterfaceInfo& iface : config.interfaces)
      if (iface.class_code != 0) return {iface.class_code, iface.subclass, iface.protocol};
  // No class anywhere: the class code is 0, with the device's own subclass and protocol.
  return {0, d.bDeviceSubClass, d.bDeviceProtocol};
}

std::uint8_t bus_number(const UsbDevice& device) {
  // Example: a chain starting with 0x103 gives bus 0x03.
  return device.port_chain.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(device.port_chain.front() & 0xFF);
}

std::uint8_t port_number(const UsbDevice& device) { return static_cast<std::uint8_t>(device.port & 0xFF); }

DeviceInfo to_device_info(const UsbDevice& device) {
  const ClassTriple triple = class_triple(device);
  DeviceInfo info;
  info.bus = bus_number(device);
  // Both fields come from the same port value.
  info.address = port_number(device);
  info.port = port_number(device);
  info.vid = device.vid;
  info.pid = device.pid;
  info.usb_ver = usb_version_text(device.descriptor.bcdUSB);
  info.device_class = class_from_code(triple.class_code);
  info.class_code = triple.class_code;
  info.sub_code = triple.sub_code;
  info.proto_code = triple.proto_code;
  info.manufacturer = device.manufacturer;
  info.product = device.product;
  info.serial = device.serial;
  info.speed = std::string(speed_name(device.speed));
  info.num_configs = device.descriptor.bNumConfigurations;
  return info;
}

}  // namespace varnokt

namespace varnokt {

std::string device_name(const DeviceInfo& d) {
  // Without a product string, VID 0x1234 and PID 0xAB read as "1234:00AB", four uppercase hex
  // digits each.
  return d.product ? *d.product : fmt::format("{:04X}:{:04X}", d.vid, d.pid);
}

}  // namespace varnokt
