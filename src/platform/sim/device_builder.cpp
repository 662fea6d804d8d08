// Builders for simulated devices and their configuration descriptors.
#include <algorithm>

#include "platform/sim/sim.h"
#include "support/bytes.h"
#include "support/text.h"

namespace varnokt::sim {

// Stores the configuration descriptor's header fields; interfaces, endpoints and raw descriptors
// are added by the chained calls below and laid out only when build runs.
ConfigBuilder::ConfigBuilder(std::uint8_t value, std::uint8_t attributes, std::uint8_t max_power_2ma,
                             std::uint8_t i_configuration)
    : value_(value), attributes_(attributes), max_power_(max_power_2ma), i_configuration_(i_configuration) {}

ConfigBuilder& ConfigBuilder::interface(std::uint8_t number, std::uint8_t alternate, std::uint8_t cls,
                                        std::uint8_t sub, std::uint8_t proto, std::uint8_t i_interface) {
  // bNumEndpoints (offset 4) starts at 0 here; build fills it either by counting the endpoint
  // descriptors that follow or from num_endpoints.
  items_.push_back({Bytes{9, 4, number, alternate, 0, cls, sub, proto, i_interface}, true, std::nullopt});
  return *this;
}

ConfigBuilder& ConfigBuilder::num_endpoints(std::uint8_t n) {
  // Walks back from the end, so only the most recently added interface gets the count; with no
  // interface added yet the call does nothing.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->is_interface) {
      // Once set, build writes this number as it stands and stops counting the endpoints that
      // follow this interface.
      it->endpoints_override = n;
      break;
    }
  return *this;
}

ConfigBuilder& ConfigBuilder::endpoint(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet,
                                       std::uint8_t interval) {
  Bytes e{7, 5, address, attributes, 0, 0, interval};
  // wMaxPacketSize goes little-endian into bytes 4 and 5, which the list above leaves at zero.
  put_le16(e, 4, max_packet);
  items_.push_back({std::move(e), false, std::nullopt});
  return *this;
}

ConfigBuilder& ConfigBuilder::raw(Bytes descriptor) {
  // build counts a raw descriptor whose type byte is 5 as an endpoint of the current interface,
  // just like one added through endpoint.
  items_.push_back({std::move(descriptor), false, std::nullopt});
  return *this;
}

ConfigBuilder& ConfigBuilder::total_length(std::uint16_t n) {
  // Only wTotalLength is overridden; build still appends every descriptor, so the reported length
  // and the bytes sent can differ.
  total_override_ = n;
  return *this;
}

Bytes ConfigBuilder::build() const {
  // wTotalLength (bytes 2-3) and bNumInterfaces (byte 4) start at zero and are filled in after
  // every descriptor is in place.
  Bytes out{9, 2, 0, 0, 0, value_, i_configuration_, attributes_, max_power_};
  std::vector<std::uint8_t> numbers;
  std::size_t counting = 0;  // offset of the interface whose endpoints are counted; 0 = none
  for (const auto& item : items_) {
    if (item.is_interface) {
      // bNumInterfaces counts distinct interface numbers, so alternate settings of one interface
      // count once.
      if (std::find(numbers.begin(), numbers.end(), item.bytes[2]) == numbers.end()) numbers.push_back(item.bytes[2]);
      const std::size_t at = out.size();
      out.insert(out.end(), item.bytes.begin(), item.bytes.end());
      if (item.endpoints_override) {
        out[at + 4] = *item.endpoints_override;
        counting = 0;
      } else {
        counting = at;
      }
      continue;
    }
    // An offset of 0 can mean "none" because an interface never starts before byte 9. Example:
    // interface 0 then two endpoints gives bNumEndpoints 2 and a total of 9 + 9 + 7 + 7 = 32
    // bytes.
    if (counting != 0 && item.bytes.size() >= 2 && item.bytes[1] == 5) ++out[counting + 4];
    out.insert(out.end(), item.bytes.begin(), item.bytes.end());
  }
  put_le16(out, 2, total_override_.value_or(static_cast<std::uint16_t>(out.size())));
  out[4] = static_cast<std::uint8_t>(numbers.size());
  return out;
}

Device device(std::uint16_t vid, std::uint16_t pid) {
  Device d;
  // An 18-byte device descriptor with bcdUSB 0x0200, bMaxPacketSize0 64 and bcdDevice 0x0100; it
  // has no string indices, and no configurations until config adds one.
  d.descriptor = Bytes{18, 1, 0x00, 0x02, 0, 0, 0, 64, 0, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0};
  put_le16(d.descriptor, 8, vid);
  put_le16(d.descriptor, 10, pid);
  return d;
}

Device& Device::usb(std::uint16_t bcd) {
  put_le16(descriptor, 2, bcd);
  return *this;
}
Device& Device::release(std::uint16_t bcd_device) {
  put_le16(descriptor, 12, bcd_device);
  return *this;
}
Device& Device::cls(std::uint8_t c, std::uint8_t sub, std::uint8_t proto) {
  descriptor[4] = c;
  descriptor[5] = sub;
  descriptor[6] = proto;
  return *this;
}
Device& Device::max_packet0(std::uint8_t n) {
  descriptor[7] = n;
  return *this;
}
Device& Device::strings3(const std::string& manufacturer, const std::string& product, const std::string& serial) {
  const std::string* texts[] = {&manufacturer, &product, &serial};
  for (std::uint8_t i = 0; i < 3; ++i) {
    // An empty text leaves its index byte (offset 14, 15 or 16) at 0 and adds no string, so
    // indices 1, 2 and 3 exist only for the texts that are given.
    if (texts[i]->empty()) continue;
    descriptor[static_cast<std::size_t>(14 + i)] = static_cast<std::uint8_t>(i + 1);
    strings[static_cast<std::uint8_t>(i + 1)] = utf8_to_utf16(*texts[i]);
  }
  return *this;
}
Device& Device::string(std::uint8_t index, const std::u16string& units) {
  strings[index] = units;
  return *this;
}
Device& Device::config(const ConfigBuilder& c) {
  // The builder is built at this point, so later changes to it do not reach this device;
  // bNumConfigurations then tracks how many configurations have been added.
  configs.push_back(c.build());
  descriptor[17] = static_cast<std::uint8_t>(configs.size());
  return *this;
}
Device& Device::at_speed(std::uint8_t s) {
  speed = s;
  return *this;
}
Device& Device::named(std::string friendly) {
  friendly_name = std::move(friendly);
  return *this;
}
Device& Device::unlisted() {
  listed = false;
  return *this;
}
Device& Device::class_driver(std::string service_name) {
  has_interface = false;
  service = std::move(service_name);
  return *this;
}
Device& Device::function(std::string id, std::string name) {
  functions.push_back({std::move(id), std::move(name)});
  return *this;
}
Device& Device::naming_hub(std::string hub_name) {
  named_hub = std::move(hub_name);
  return *this;
}
// vid and pid read bytes 8-11 back little-endian, matching how device wrote them.
std::uint16_t Device::vid() const { return static_cast<std::uint16_t>(descriptor[8] | (descriptor[9] << 8)); }
std::uint16_t Device::pid() const { return static_cast<std::uint16_t>(descriptor[10] | (descriptor[11] << 8)); }

}  // namespace varnokt::sim
