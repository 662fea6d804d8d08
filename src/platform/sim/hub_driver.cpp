// The hub driver of the simulated machine: answers the five control codes
// the way the Windows USB hub driver lays out its records.
#include <algorithm>
#include <cstring>

#include "platform/sim/machine_impl.h"
#include "support/bytes.h"

namespace varnokt::sim {
namespace {

// The root-hub name and the node information share one code value; answer_hub_ioctl decides which
// record to write from the kind of object opened.
constexpr std::uint32_t kRootHubNameOrNodeInfo = platform::kIoctlGetRootHubName;
constexpr std::uint32_t kConnectionInfoEx = platform::kIoctlGetNodeConnectionInformationEx;
constexpr std::uint32_t kConnectionName = platform::kIoctlGetNodeConnectionName;
constexpr std::uint32_t kDescriptorFromConnection = platform::kIoctlGetDescriptorFromNodeConnection;

constexpr std::size_t kNodeInformationSize = 76;
constexpr std::size_t kConnectionInfoFixed = 35;
constexpr std::size_t kPipeInfoSize = 11;
constexpr std::size_t kConnectionNameFixed = 10;  // the header and one name unit
constexpr std::size_t kDescriptorRequestHeader = 12;
constexpr std::size_t kMaxStringUnits = 126;  // a string descriptor is at most 254 bytes

// Writes a zero-ended name after `header` bytes, as much as fits, and the
// byte count the whole reply needs into the ActualLength field.
std::uint32_t write_name(std::span<std::uint8_t> out, std::size_t header, std::size_t length_field,
                         const std::u16string& name) {
  // The need counts the terminator. Example: header 4 and a 3-unit name need 12 bytes; a 6-byte
  // buffer gets one unit, the call returns 6, and ActualLength says 12 so the caller can retry.
  const std::size_t need = header + 2 * (name.size() + 1);
  put_le32(out, length_field, static_cast<std::uint32_t>(need));
  // Callers check beforehand that the buffer holds the header plus one unit, so this subtraction
  // does not wrap.
  const std::size_t room = (out.size() - header) / 2;
  const std::size_t units = std::min(room, name.size() + 1);
  for (std::size_t i = 0; i < units; ++i) put_le16(out, header + 2 * i, i < name.size() ? name[i] : 0);
  return static_cast<std::uint32_t>(std::min(out.size(), need));
}

std::u16string to_units(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Whether the input fits the request: the root-hub name and the node
// information take none, the others their request record's fixed part.
bool input_fits(std::uint32_t code, std::size_t size) {
  switch (code) {
    case kRootHubNameOrNodeInfo: return size == 0;
    case kConnectionInfoEx: return size >= kConnectionInfoFixed;
    case kConnectionName: return size >= kConnectionNameFixed;
    case kDescriptorFromConnection: return size >= kDescriptorRequestHeader;
    // Any other code passes here; answer_hub_ioctl rejects it afterwards as not supported.
    default: return true;
  }
}

}  // namespace

std::vector<Bytes> open_pipes(const Device& d) {
  std::vector<Bytes> pipes;
  if (d.configs.empty()) return pipes;
  const Bytes& c = d.configs[0];
  bool in_alt0 = false;
  // Walks the first configuration one descriptor at a time from offset 9, and stops at a length
  // below 2 or at a descriptor that would run past the end.
  for (std::size_t pos = 9; pos + 1 < c.size() && c[pos] >= 2 && pos + c[pos] <= c.size(); pos += c[pos]) {
    // Endpoints are taken only inside alternate setting 0; any that come before the first
    // interface are skipped, because in_alt0 starts false.
    if (c[pos + 1] == 4 && c[pos] >= 4) in_alt0 = c[pos + 3] == 0;
    if (c[pos + 1] == 5 && c[pos] >= 7 && in_alt0) pipes.emplace_back(c.begin() + static_cast<long>(pos), c.begin() + static_cast<long>(pos + 7));
  }
  return pipes;
}

std::optional<Bytes> standard_descriptor(const Device& d, std::uint16_t value) {
  // wValue carries the descriptor type in its high byte and the index in its low byte, as in a
  // GET_DESCRIPTOR request.
  const std::uint8_t type = static_cast<std::uint8_t>(value >> 8);
  const std::uint8_t index = static_cast<std::uint8_t>(value & 0xFF);
  switch (type) {
    case 1: return d.descriptor;
    case 2:
      // A configuration is chosen by its position in configs, not by its bConfigurationValue.
      if (index < d.configs.size()) return d.configs[index];
      return std::nullopt;
    case 3: {
      // Index 0 is the language list, holding one language ID.
      if (index == 0) return Bytes{4, 3, 0x09, 0x04};
      // A raw string descriptor is sent byte for byte and wins over a text string with the same
      // index.
      if (auto raw = d.raw_strings.find(index); raw != d.raw_strings.end()) return raw->second;
      auto it = d.strings.find(index);
      if (it == d.strings.end()) return std::nullopt;
      // The length is capped at 126 units so that bLength, 2 + 2 × 126 = 254, still fits in one
      // byte.
      const std::size_t units = std::min(it->second.size(), kMaxStringUnits);
      Bytes b{static_cast<std::uint8_t>(2 + 2 * units), 3};
      for (std::size_t i = 0; i < units; ++i) {
        b.push_back(static_cast<std::uint8_t>(it->second[i] & 0xFF));
        b.push_back(static_cast<std::uint8_t>(it->second[i] >> 8));
      }
      return b;
    }
    case 0x0F:
      if (d.bos.empty()) return std::nullopt;
      return d.bos;
    default: return std::nullopt;
  }
}

bool answer_hub_ioctl(Machine::Impl& m, const OpenObject& obj, std::uint32_t code, std::span<const std::uint8_t> in,
                      std::span<std::uint8_t> out, std::uint32_t& returned, std::uint32_t& error) {
  (void)m;
  // Cleared first, so every failure reports zero bytes returned.
  returned = 0;
  auto fail = [&](std::uint32_t e) {
    error = e;
    return false;
  };

  if (obj.kind == OpenObject::Kind::Controller) {
    if (code != kRootHubNameOrNodeInfo) return fail(platform::kErrorNotSupported);
    if (!input_fits(code, in.size())) return fail(platform::kErrorInvalidParameter);
    const Controller* c = nullptr;
    // Paths are compared case-insensitively; if several controllers match, the last one wins.
    for (const auto& cc : m.controllers)
      if (same_path(cc->interface_path, obj.path)) c = cc.get();
    if (!c || !c->root) return fail(1);  // ERROR_INVALID_FUNCTION: no root hub to name
    // Six bytes hold the ActualLength field and one name unit; a smaller buffer fails instead of
    // getting a partial reply.
    if (out.size() < 6) return fail(platform::kErrorInsufficientBuffer);
    returned = write_name(out, 4, 0, to_units(c->root->name()));
    return true;
  }
  if (obj.kind != OpenObject::Kind::Hub) return fail(platform::kErrorNotSupported);
  if (!input_fits(code, in.size())) return fail(platform::kErrorInvalidParameter);
  Hub& hub = *obj.hub;

  if (code == kRootHubNameOrNodeInfo) {
    if (out.size() < kNodeInformationSize) return fail(platform::kErrorInsufficientBuffer);
    std::fill(out.begin(), out.begin() + kNodeInformationSize, std::uint8_t{0});
    out[0] = 0;  // UsbHub
    // A hub descriptor starts at offset 4 with length 9, type 0x29 and then the port count; every
    // other byte of the 76 stays zero.
    out[4] = 9;
    out[5] = 0x29;
    out[6] = hub.port_count();
    returned = kNodeInformationSize;
    return true;
  }

  if (code != kConnectionInfoEx && code != kConnectionName && code != kDescriptorFromConnection)
    return fail(platform::kErrorNotSupported);
  // Each per-port request starts with a 1-based port number in its first four bytes.
  const std::uint32_t port = le32(in, 0);
  if (port == 0 || port > hub.port_count()) return fail(platform::kErrorInvalidParameter);
  const Device* dev = hub.at(port);

  if (code == kConnectionInfoEx) {
    if (out.size() < kConnectionInfoFixed) return fail(platform::kErrorInsufficientBuffer);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    put_le32(out, 0, port);
    // An empty port still succeeds: only the port number is filled in, and the connection status
    // stays 0.
    if (!dev) {
      returned = kConnectionInfoFixed;
      return true;
    }
    // Layout: the 18-byte device descriptor at 4, the current configuration at 22, speed at 23,
    // whether the device is a hub at 24, and the address at 25.
    std::copy(dev->descriptor.begin(), dev->descriptor.begin() + 18, out.begin() + 4);
    out[22] = dev->configs.empty() ? 0 : 1;
    out[23] = dev->speed;
    out[24] = dev->hub || dev->named_hub ? 1 : 0;
    put_le16(out, 25, static_cast<std::uint16_t>(port + 1));
    const auto pipes = open_pipes(*dev);
    // Reports the count of every open pipe, even when fewer records fit; returned shows how many
    // were actually written.
    put_le32(out, 27, static_cast<std::uint32_t>(pipes.size()));
    put_le32(out, 31, 1);  // DeviceConnected
    std::size_t at = kConnectionInfoFixed;
    for (const auto& p : pipes) {
      if (at + kPipeInfoSize > out.size()) break;
      // Each record is the 7-byte endpoint descriptor followed by four bytes left at zero by the
      // fill above.
      std::copy(p.begin(), p.end(), out.begin() + static_cast<long>(at));
      at += kPipeInfoSize;
    }
    returned = static_cast<std::uint32_t>(at);
    return true;
  }

  if (code == kConnectionName) {
    if (out.size() < kConnectionNameFixed) return fail(platform::kErrorInsufficientBuffer);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    put_le32(out, 0, port);
    std::u16string name;
    // A name set by naming_hub wins over the attached hub's own name; a device that is not a hub
    // gets just the terminator, so 10 bytes are returned.
    if (dev && dev->named_hub)
      name = to_units(*dev->named_hub);
    else if (dev && dev->hub)
      name = to_units(dev->hub->name());
    returned = write_name(out, 8, 4, name);
    return true;
  }

  if (code == kDescriptorFromConnection) {
    if (out.size() < kDescriptorRequestHeader) return fail(platform::kErrorInvalidParameter);
    if (!dev) return fail(platform::kErrorGenFailure);
    // The setup packet follows the 4-byte port number, so wValue sits at offset 6 and wLength at
    // offset 10.
    const std::uint16_t value = le16(in, 6);
    const std::uint16_t length = le16(in, 10);
    auto reply = standard_descriptor(*dev, value);
    if (!reply) return fail(platform::kErrorGenFailure);  // the device stalls
    // Example: wLength 9 for a 32-byte configuration, with room to spare, copies 9 bytes and
    // returns 12 + 9 = 21.
    const std::size_t room = std::min<std::size_t>(length, out.size() - kDescriptorRequestHeader);
    const std::size_t n = std::min(room, reply->size());
    // The header comes back as sent; the data follows it.
    Bytes header(in.begin(), in.begin() + kDescriptorRequestHeader);
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(reply->begin(), reply->begin() + static_cast<long>(n), out.begin() + kDescriptorRequestHeader);
    returned = static_cast<std::uint32_t>(kDescriptorRequestHeader + n);
    return true;
  }
  return fail(platform::kErrorNotSupported);
}

}  // namespace varnokt::sim
