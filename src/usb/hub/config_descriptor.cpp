#include "usb/hub/config_descriptor.h"

namespace varnokt {
namespace {

constexpr std::uint8_t kInterfaceType = 4;
constexpr std::uint8_t kEndpointType = 5;

// Whole descriptors from `q` up to the next interface or endpoint descriptor
// (or the first one that does not fit). Returns where it stopped.
std::size_t collect_extra(std::span<const std::uint8_t> d, std::size_t q, Bytes& extra) {
  while (q + 2 <= d.size()) {
    const std::size_t c = d[q];
    if (c < 2 || q + c > d.size() || d[q + 1] == kInterfaceType || d[q + 1] == kEndpointType) break;
    extra.insert(extra.end(), d.begin() + static_cast<std::ptrdiff_t>(q),
                 d.begin() + static_cast<std::ptrdiff_t>(q + c));
    q += c;
  }
  return q;
}

// The interface descriptor at `pos` (known to fit, at least 9 bytes long).
InterfaceInfo parse_interface(std::span<const std::uint8_t> d, std::size_t pos) {
  InterfaceInfo intf;
  intf.number = d[pos + 2];
  intf.alternate = d[pos + 3];
  const std::size_t wanted = d[pos + 4];  // bNumEndpoints bounds the endpoints read
  intf.class_code = d[pos + 5];
  intf.subclass = d[pos + 6];
  intf.protocol = d[pos + 7];
  intf.i_interface = d[pos + 8];

  std::size_t e = collect_extra(d, pos + d[pos], intf.extra);
  if (wanted == 0) return intf;
  while (e + 2 <= d.size()) {
    const std::size_t c = d[e];
    if (c < 2 || e + c > d.size()) break;
    const std::uint8_t type = d[e + 1];
    if (type == kInterfaceType) break;
    if (type == kEndpointType && c >= 7) {
      EndpointInfo ep;
      ep.address = d[e + 2];
      ep.attributes = d[e + 3];
      ep.max_packet = static_cast<std::uint16_t>(d[e + 4] | (d[e + 5] << 8));
      ep.interval = d[e + 6];
      collect_extra(d, e + c, ep.extra);
      intf.endpoints.push_back(std::move(ep));
    }
    // The endpoint's own extra bytes are stepped over here like any other
    // descriptor that is not an endpoint.
    e += c;
    if (intf.endpoints.size() == wanted) break;
  }
  return intf;
}

}  // namespace

ConfigInfo parse_config_descriptor(std::span<const std::uint8_t> d) {
  ConfigInfo config;
  if (d.size() < 9) return config;
  config.configuration_value = d[5];
  config.i_configuration = d[6];
  config.attributes = d[7];
  config.max_power_ma = static_cast<std::uint16_t>(d[8] * 2);

  std::size_t pos = 9;
  while (pos + 2 <= d.size()) {
    const std::size_t b = d[pos];
    if (b < 2 || pos + b > d.size()) break;
    if (b >= 9 && d[pos + 1] == kInterfaceType) config.interfaces.push_back(parse_interface(d, pos));
    pos += b;
  }
  return config;
}

}  // namespace varnokt
