#pragma once
// The USB hub driver's requests. Every request buffer is built and every
// reply parsed here, byte by byte, in the driver's packed little-endian
// layouts. Every reply buffer starts zeroed and is never read past its end;
// a reply whose fields the program needs whole is refused when the driver
// says it wrote less, and in the others a field it left out reads as zero.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// Root-hub name (to a host controller) and node information (to a hub)
// share one control code; the kind of handle tells them apart.
using platform::kIoctlGetDescriptorFromNodeConnection;
using platform::kIoctlGetNodeConnectionInformationEx;
using platform::kIoctlGetNodeConnectionName;
using platform::kIoctlGetNodeInformation;
using platform::kIoctlGetRootHubName;

// The connection-information buffer: the 35-byte fixed part and room for
// 30 pipe entries of 11 bytes, so the driver never finds it too small.
inline constexpr std::size_t kConnectionInfoFixedSize = 35;
inline constexpr std::size_t kConnectionInfoBufferSize = kConnectionInfoFixedSize + 30 * 11;

// The first connection-name buffer: an 8-byte header and 258 name units.
inline constexpr std::size_t kConnectionNameBufferSize = 524;
// The longest connection-name reply a retry accepts (8-byte header, 64 KiB).
inline constexpr std::size_t kConnectionNameRetryLimit = 8 + 65536;

// Name of a host controller's root hub, without the "\\.\" prefix.
std::optional<std::string> root_hub_name(platform::Handle controller);

// bNumberOfPorts of a hub's descriptor.
std::optional<std::uint8_t> hub_port_count(platform::Handle hub);

struct ConnectionInfo {
  DeviceDescriptor descriptor;
  std::uint8_t speed = 0;  // the driver's Speed byte, unchecked
  bool is_hub = false;
};

// What the hub driver knows of the device on a 1-based port.
std::optional<ConnectionInfo> connection_information(platform::Handle hub, std::uint32_t port);

// Name of the downstream hub on a port; nothing when it has none.
std::optional<std::string> downstream_hub_name(platform::Handle hub, std::uint32_t port);

// String descriptor `index` (US English) of the device on a port, trimmed;
// nothing for index 0, a failed or short reply, or an empty text.
std::optional<std::string> get_string_descriptor(platform::Handle hub, std::uint32_t port, std::uint8_t index);

// Up to `length` bytes of configuration descriptor `index`: the data part
// of the reply, as many bytes as came back.
std::optional<Bytes> get_config_descriptor(platform::Handle hub, std::uint32_t port, std::uint8_t index,
                                           std::uint16_t length);

}  // namespace varnokt
