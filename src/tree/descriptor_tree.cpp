/*
 * Copies a UsbDevice record into a DeviceTree, one level at a time. build_descriptor_tree fills
 * the device fields and walks the configurations in order. config_node builds one node per
 * interface entry, so each alternate setting is its own node. interface_node builds the endpoints
 * and decodes the interface's extra bytes. The device speed is passed down unchanged and is used
 * only for endpoint intervals. Extra bytes are copied next to their decoded fields, so the tree
 * needs nothing from the record afterwards.
 */
#include "tree/descriptor_tree.h"

#include "tree/class_descriptors.h"
#include "usb/classes/device_info.h"
#include "usb/classes/endpoint_interval.h"
#include "usb/classes/speed.h"
#include "usb/classes/version_text.h"

namespace varnokt {
namespace {

EndpointNode endpoint_node(const EndpointInfo& ep, UsbSpeed speed) {
  EndpointNode node;
  node.address = ep.address;
  // For example, address 0x81 gives an IN endpoint and 0x02 an OUT one.
  node.is_out = (ep.address & 0x80) == 0;
  node.transfer_type = transfer_type_of(ep.attributes);
  node.max_packet = ep.max_packet;
  // The microseconds come from the device speed, the transfer type and the raw interval byte
  // together.
  node.interval_us = endpoint_interval_us(speed, node.transfer_type, ep.interval);
  node.extra = ep.extra;
  return node;
}

InterfaceNode interface_node(const InterfaceInfo& iface, UsbSpeed speed) {
  InterfaceNode node;
  node.number = iface.number;
  node.alternate = iface.alternate;
  node.interface_class = class_from_code(iface.class_code);
  node.class_code = iface.class_code;
  node.sub_code = iface.subclass;
  node.proto_code = iface.protocol;
  node.extra = iface.extra;
  // Decoded with this interface's own class, subclass and protocol, not the device's.
  node.fields = decode_interface_descriptors(iface.extra, iface.class_code, iface.subclass, iface.protocol);
  node.endpoints.reserve(iface.endpoints.size());
  for (const EndpointInfo& ep : iface.endpoints) node.endpoints.push_back(endpoint_node(ep, speed));
  return node;
}

ConfigNode config_node(const ConfigInfo& config, std::size_t index, UsbSpeed speed) {
  ConfigNode node;
  // Masking keeps the narrowing explicit. A 257th configuration (index 256) would show as 0.
  node.index = static_cast<std::uint8_t>(index & 0xFF);
  // Counts interface entries, alternates included, cut to 8 bits the same way.
  node.interface_count = static_cast<std::uint8_t>(config.interfaces.size() & 0xFF);
  node.max_power_ma = config.max_power_ma;
  node.self_powered = (config.attributes & 0x40) != 0;
  node.remote_wakeup = (config.attributes & 0x20) != 0;
  node.interfaces.reserve(config.interfaces.size());
  for (const InterfaceInfo& iface : config.interfaces) node.interfaces.push_back(interface_node(iface, speed));
  return node;
}

}  // namespace

DeviceTree build_descriptor_tree(const UsbDevice& device) {
  // The class, subclass and protocol all come from this one class_triple result, not read
  // separately.
  const ClassTriple triple = class_triple(device);
  DeviceTree tree;
  tree.vid = device.vid;
  tree.pid = device.pid;
  tree.bus = bus_number(device);
  tree.port = port_number(device);
  tree.port_chain = device.port_chain;
  tree.usb_ver = usb_version_text(device.descriptor.bcdUSB);
  tree.speed = std::string(speed_name(device.speed));
  tree.device_class = class_from_code(triple.class_code);
  tree.class_code = triple.class_code;
  tree.sub_code = triple.sub_code;
  tree.proto_code = triple.proto_code;
  tree.max_packet0 = device.descriptor.bMaxPacketSize0;
  tree.manufacturer = device.manufacturer;
  tree.product = device.product;
  tree.serial = device.serial;
  tree.extra_strings = device.extra_strings;
  tree.configs.reserve(device.configs.size());
  // Each configuration's 0-based position in the record becomes its index.
  for (std::size_t i = 0; i < device.configs.size(); ++i)
    tree.configs.push_back(config_node(device.configs[i], i, device.speed));
  return tree;
}

}  // namespace varnokt
