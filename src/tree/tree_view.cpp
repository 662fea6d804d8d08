/*
 * Builds the texts, ids and colours the Tree tab shows for a DeviceTree, as pure functions with no
 * drawing and no state. Section ids are built only from numbers (VID, PID, indices), while device
 * strings appear only in labels and values. tree_tab draws these results as they are.
 */
#include "tree/tree_view.h"

#include <fmt/format.h>

#include "support/hex.h"
#include "ui/palette.h"

namespace varnokt {
namespace {

std::string_view yes_no(bool value) { return value ? "Yes" : "No"; }

}  // namespace

SectionHeader device_header(const DeviceTree& tree) {
  // A tree with no product string is labelled "Unknown Device".
  const std::string_view product = tree.product ? std::string_view(*tree.product) : "Unknown Device";
  // The label uses upper-case hex and the id lower-case. For VID 0x1234 and PID 0xABCD the label
  // ends "[1234:ABCD]" and the id is "dev_1234_abcd".
  return {fmt::format("⬡  {} [{:04X}:{:04X}]", product, tree.vid, tree.pid),
          fmt::format("dev_{:04x}_{:04x}", tree.vid, tree.pid), palette::kAccent};
}

SectionHeader strings_header(const DeviceTree& tree) {
  // The id depends only on the VID, so devices that share a VID share this section's open state.
  return {"📝  String Descriptors", fmt::format("str_{:04x}", tree.vid), palette::kSecondary};
}

SectionHeader config_header(const ConfigNode& config) {
  // The label counts from 1 and the id from 0: index 0 gives "Configuration 1" with id "cfg_0".
  return {fmt::format("⊞  Configuration {}", config.index + 1), fmt::format("cfg_{}", config.index), palette::kTeal};
}

SectionHeader interface_header(std::uint8_t config_index, const InterfaceNode& iface) {
  // Alternate setting 0 adds no suffix. Interface 2 at alternate 1 in configuration 0 gives
  // "Interface 2.1" with id "iface_0_2_1".
  const std::string alternate = iface.alternate != 0 ? fmt::format(".{}", iface.alternate) : std::string();
  return {fmt::format("  ◈  Interface {}{}  —  {}", iface.number, alternate, class_name(iface.interface_class)),
          fmt::format("iface_{}_{}_{}", config_index, iface.number, iface.alternate),
          class_color(iface.interface_class)};
}

std::string vid_pid_text(std::uint16_t vid, std::uint16_t pid) { return fmt::format("{:04X}:{:04X}", vid, pid); }

std::string port_path_text(const std::vector<std::uint32_t>& chain) { return fmt::format("{}", fmt::join(chain, " → ")); }

std::vector<GridRow> summary_rows(const DeviceTree& tree) {
  std::vector<GridRow> rows{
      {{"VID:PID", vid_pid_text(tree.vid, tree.pid)}, {"USB", tree.usb_ver}},
      {{"Bus/Addr", fmt::format("{:03} / {:03}", tree.bus, tree.port)}, {"Speed", tree.speed}},
      {{"Class", fmt::format("0x{:02X} / 0x{:02X} / 0x{:02X}  ({})", tree.class_code, tree.sub_code, tree.proto_code,
                             class_name(tree.device_class))},
       {"EP0 MaxPkt", fmt::format("{} B", tree.max_packet0)}},
  };
  // The port path row holds a single pair, unlike the three two-pair rows above it.
  if (!tree.port_chain.empty()) rows.push_back({{"Port path", port_path_text(tree.port_chain)}});
  return rows;
}

std::vector<GridRow> config_rows(const ConfigNode& config) {
  return {
      {{"Interfaces", fmt::format("{}", config.interface_count)},
       {"Max Power", fmt::format("{} mA", config.max_power_ma)}},
      {{"Self-powered", std::string(yes_no(config.self_powered))},
       {"Remote Wakeup", std::string(yes_no(config.remote_wakeup))}},
  };
}

std::string config_grid_id(const ConfigNode& config) { return fmt::format("cfg_props_{}", config.index); }

std::vector<StringRow> string_rows(const DeviceTree& tree) {
  std::vector<StringRow> rows;
  const auto add = [&rows](std::string key, std::string_view value) {
    rows.push_back({std::move(key), fmt::format("\"{}\"", value)});
  };
  if (tree.manufacturer) add("iManufacturer", *tree.manufacturer);
  if (tree.product) add("iProduct", *tree.product);
  if (tree.serial) add("iSerialNumber", *tree.serial);
  // Extra strings come after the three named ones, in extra_strings' iteration order, keyed by
  // their index in brackets: index 4 gives "[4]".
  for (const auto& [index, text] : tree.extra_strings) add(fmt::format("[{}]", index), text);
  return rows;
}

// This builds the full row list only to test whether it is empty.
bool has_string_section(const DeviceTree& tree) { return !string_rows(tree).empty(); }

std::array<std::string, 3> interface_badges(const InterfaceNode& iface) {
  return {fmt::format("Class 0x{:02X}", iface.class_code), fmt::format("Sub 0x{:02X}", iface.sub_code),
          fmt::format("Proto 0x{:02X}", iface.proto_code)};
}

InterfaceDetail interface_detail(const InterfaceNode& iface) {
  if (!iface.fields.empty()) return InterfaceDetail::DecodedFields;
  if (!iface.extra.empty()) return InterfaceDetail::ExtraBytes;
  return InterfaceDetail::Nothing;
}

std::string extra_bytes_line(const InterfaceNode& iface) {
  // The count is in bytes: three extra bytes give "Extra (3 B): " followed by their hex.
  return fmt::format("Extra ({} B): {}", iface.extra.size(), hex_lower(iface.extra));
}

std::optional<DeviceTree> selected_tree(const std::vector<DeviceTree>& trees, std::optional<std::size_t> selected) {
  // A missing selection or an index at or past the end gives nullopt; otherwise the tree is
  // returned as a copy.
  if (!selected || *selected >= trees.size()) return std::nullopt;
  return trees[*selected];
}

}  // namespace varnokt
