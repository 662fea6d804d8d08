/*
 * Walks one hub's ports in order with requests on the hub handle. It recurses into each downstream
 * hub before building the record of the device on that port from its connection information,
 * strings and configuration descriptors. The shared `walked` set, keyed by lower-cased path, keeps
 * any hub from being walked twice.
 */
#include "usb/hub/walk_hub.h"

#include "support/bytes.h"
#include "support/text.h"
#include "usb/hub/config_descriptor.h"
#include "usb/hub/hub_requests.h"
#include "usb/hub/open_path.h"

namespace varnokt {
namespace {

// Indexes 4 to 15 are probed as further strings whatever the descriptor's own indexes are; each
// one that gives text is kept with its index.
constexpr std::uint8_t kFirstExtraString = 4;
constexpr std::uint8_t kLastExtraString = 15;

// Each configuration is read twice: 9 bytes first for wTotalLength at offset 2, then that many
// bytes, e.g. 34. One whose read fails or is shorter than 9 bytes is skipped, so the result can
// hold fewer than `count` entries.
std::vector<ConfigInfo> read_configs(platform::Handle hub, std::uint32_t port, std::uint8_t count) {
  std::vector<ConfigInfo> configs;
  for (unsigned i = 0; i < count; ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    const auto head = get_config_descriptor(hub, port, index, 9);
    if (!head || head->size() < 9) continue;
    const auto whole = get_config_descriptor(hub, port, index, le16(*head, 2));
    if (!whole || whole->size() < 9) continue;
    configs.push_back(parse_config_descriptor(*whole));
  }
  return configs;
}

void read_device(platform::Handle hub, const std::string& hub_path, std::uint32_t port, const ConnectionInfo& info,
                 std::vector<std::uint32_t> device_chain, const InterfacePathMap& paths,
                 std::vector<UsbDevice>& out) {
  const DeviceDescriptor& d = info.descriptor;
  UsbDevice rec;
  rec.manufacturer = get_string_descriptor(hub, port, d.iManufacturer);
  rec.product = get_string_descriptor(hub, port, d.iProduct);
  rec.serial = get_string_descriptor(hub, port, d.iSerialNumber);
  for (unsigned i = kFirstExtraString; i <= kLastExtraString; ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    if (auto text = get_string_descriptor(hub, port, index)) rec.extra_strings.emplace_back(index, std::move(*text));
  }
  rec.configs = read_configs(hub, port, d.bNumConfigurations);
  rec.winusb_path = find_interface_path(paths, d.idVendor, d.idProduct, rec.serial);
  rec.hub_path = hub_path;
  rec.port_chain = std::move(device_chain);
  rec.port = port;
  rec.vid = d.idVendor;
  rec.pid = d.idProduct;
  rec.descriptor = d;
  rec.speed = speed_from_byte(info.speed);
  out.push_back(std::move(rec));
}

}  // namespace

void walk_hub(const std::string& hub_path, const std::vector<std::uint32_t>& chain, const InterfacePathMap& paths,
              WalkedHubs& walked, std::vector<UsbDevice>& out) {
  // The path is marked before the hub is opened, so a hub that fails to open is not tried again
  // either.
  if (!walked.insert(ascii_lower(hub_path)).second) return;
  // The handle stays open while the walk is below this hub.
  auto hub = open_path(hub_path);
  if (!hub) return;
  const auto ports = hub_port_count(hub->get());
  if (!ports) return;

  // Ports are 1-based; an unsigned counter lets a count of 255 end the loop.
  for (unsigned p = 1; p <= *ports; ++p) {
    const std::uint32_t port = p;
    const auto info = connection_information(hub->get(), port);
    if (!info || (info->descriptor.idVendor == 0 && info->descriptor.idProduct == 0)) continue;
    std::vector<std::uint32_t> device_chain = chain;
    device_chain.push_back(port);

    // Everything below a downstream hub is listed before the hub itself.
    if (info->is_hub && device_chain.size() <= kMaxHubLevels)
      if (auto name = downstream_hub_name(hub->get(), port))
        walk_hub("\\\\.\\" + *name, device_chain, paths, walked, out);

    read_device(hub->get(), hub_path, port, *info, std::move(device_chain), paths, out);
  }
}

}  // namespace varnokt
