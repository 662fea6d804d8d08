#include "usb/hub/hub_requests.h"

#include <algorithm>

#include "support/bytes.h"
#include "support/text.h"

namespace varnokt {
namespace {

constexpr std::size_t kRootHubNameBufferSize = 264;
constexpr std::size_t kNodeInformationBufferSize = 80;
constexpr std::size_t kDescriptorRequestHeaderSize = 12;
constexpr std::uint16_t kStringDescriptorLength = 256;
constexpr std::uint16_t kLanguageEnglishUs = 0x0409;

// Sends `input` and receives the reply into `buffer`. `returned` is kept
// within the buffer whatever the driver claims.
bool request(platform::Handle h, std::uint32_t code, std::span<const std::uint8_t> input, Bytes& buffer,
             std::size_t& returned) {
  std::uint32_t got = 0;
  const bool ok = platform::device_io_control(h, code, input, buffer, got);
  returned = std::min<std::size_t>(got, buffer.size());
  return ok;
}

// A request whose record goes in and comes back in the same buffer.
bool send(platform::Handle h, std::uint32_t code, Bytes& buffer, std::size_t& returned) {
  return request(h, code, buffer, buffer, returned);
}

// A request that carries no input, only room for the reply.
bool receive(platform::Handle h, std::uint32_t code, Bytes& buffer, std::size_t& returned) {
  return request(h, code, {}, buffer, returned);
}

Bytes port_request(std::size_t size, std::uint32_t port) {
  Bytes b(size, 0);
  put_le32(b, 0, port);
  return b;
}

// A GET_DESCRIPTOR request through the hub: 12-byte header, then the data.
Bytes descriptor_request(std::uint32_t port, std::uint16_t value, std::uint16_t index, std::uint16_t length) {
  Bytes b = port_request(kDescriptorRequestHeaderSize + length, port);
  b[4] = 0x80;  // device to host, standard, device
  b[5] = 0x06;  // GET_DESCRIPTOR
  put_le16(b, 6, value);
  put_le16(b, 8, index);
  put_le16(b, 10, length);
  return b;
}

DeviceDescriptor device_descriptor_at(std::span<const std::uint8_t> d) {
  DeviceDescriptor out;
  out.bcdUSB = le16(d, 2);
  out.bDeviceClass = d[4];
  out.bDeviceSubClass = d[5];
  out.bDeviceProtocol = d[6];
  out.bMaxPacketSize0 = d[7];
  out.idVendor = le16(d, 8);
  out.idProduct = le16(d, 10);
  out.bcdDevice = le16(d, 12);
  out.iManufacturer = d[14];
  out.iProduct = d[15];
  out.iSerialNumber = d[16];
  out.bNumConfigurations = d[17];
  return out;
}

std::optional<std::string> non_empty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> root_hub_name(platform::Handle controller) {
  Bytes b(kRootHubNameBufferSize, 0);
  std::size_t returned = 0;
  if (!receive(controller, kIoctlGetRootHubName, b, returned)) return std::nullopt;
  if (le32(b, 0) < 4 || le16(b, 4) == 0) return std::nullopt;
  return utf16_to_utf8(read_zero_ended_utf16le(std::span(b).subspan(4), 130));
}

std::optional<std::uint8_t> hub_port_count(platform::Handle hub) {
  Bytes b(kNodeInformationBufferSize, 0);
  std::size_t returned = 0;
  if (!receive(hub, kIoctlGetNodeInformation, b, returned)) return std::nullopt;
  return b[6];
}

std::optional<ConnectionInfo> connection_information(platform::Handle hub, std::uint32_t port) {
  Bytes b = port_request(kConnectionInfoBufferSize, port);
  std::size_t returned = 0;
  if (!send(hub, kIoctlGetNodeConnectionInformationEx, b, returned) || returned < kConnectionInfoFixedSize)
    return std::nullopt;
  return ConnectionInfo{device_descriptor_at(std::span(b).subspan(4, 18)), b[23], b[24] != 0};
}

std::optional<std::string> downstream_hub_name(platform::Handle hub, std::uint32_t port) {
  Bytes b = port_request(kConnectionNameBufferSize, port);
  std::size_t returned = 0;
  if (!send(hub, kIoctlGetNodeConnectionName, b, returned)) return std::nullopt;
  const std::uint32_t actual = le32(b, 4);
  if (actual < 4) return std::nullopt;
  if (actual > kConnectionNameBufferSize) {
    // The name did not fit: ask again with exactly the room the driver asked
    // for, unless that is beyond any real hub name.
    if (actual > kConnectionNameRetryLimit) return std::nullopt;
    b = port_request(actual, port);
    if (!send(hub, kIoctlGetNodeConnectionName, b, returned)) return std::nullopt;
  }
  // The zero unit may be missing: the read stops at the buffer's end.
  return non_empty(utf16_to_utf8(read_zero_ended_utf16le(std::span(b).subspan(8), (b.size() - 8) / 2)));
}

std::optional<std::string> get_string_descriptor(platform::Handle hub, std::uint32_t port, std::uint8_t index) {
  if (index == 0) return std::nullopt;
  Bytes b = descriptor_request(port, static_cast<std::uint16_t>(0x0300 + index), kLanguageEnglishUs,
                               kStringDescriptorLength);
  std::size_t returned = 0;
  if (!send(hub, kIoctlGetDescriptorFromNodeConnection, b, returned)) return std::nullopt;
  // bLength is the device's claim: it counts only as far as bytes came back.
  if (returned < kDescriptorRequestHeaderSize + 2) return std::nullopt;
  const std::size_t length = b[12];
  if (length < 2 || returned < length + kDescriptorRequestHeaderSize) return std::nullopt;
  const std::size_t text_bytes = (length - 2) / 2 * 2;
  return non_empty(trim(utf16le_to_utf8(std::span(b).subspan(14, text_bytes))));
}

std::optional<Bytes> get_config_descriptor(platform::Handle hub, std::uint32_t port, std::uint8_t index,
                                           std::uint16_t length) {
  Bytes b = descriptor_request(port, static_cast<std::uint16_t>(0x0200 + index), 0, length);
  std::size_t returned = 0;
  if (!send(hub, kIoctlGetDescriptorFromNodeConnection, b, returned)) return std::nullopt;
  if (returned <= kDescriptorRequestHeaderSize) return Bytes{};
  return Bytes(b.begin() + kDescriptorRequestHeaderSize, b.begin() + static_cast<std::ptrdiff_t>(returned));
}

}  // namespace varnokt
