#pragma once
// What the Tree tab shows of one DeviceTree, as plain texts, ids and colours,
// so that the drawing only lays them out. Sections are collapsing headers
// drawn under `id` with `label` passed through "%s": device text never
// becomes a format string or a widget id of its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tree/descriptor_tree.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

inline constexpr std::string_view kRefreshTreeButton = "⟳ Refresh Tree";
inline constexpr std::string_view kRefreshTreeNote = "Full descriptor tree with decoded fields";
inline constexpr std::string_view kTreeNotAvailable = "Tree not available — click Refresh Tree";
inline constexpr std::string_view kNoEndpoints = "(no endpoints)";

struct SectionHeader {
  std::string label;
  std::string id;
  Rgb color;
  friend bool operator==(const SectionHeader&, const SectionHeader&) = default;
};

// "⬡  {} [{:04X}:{:04X}]" of the product (or "Unknown Device"), id
// "dev_{:04x}_{:04x}", accent blue.
SectionHeader device_header(const DeviceTree& tree);
// "📝  String Descriptors", id "str_{:04x}" of the VID, secondary grey.
SectionHeader strings_header(const DeviceTree& tree);
// "⊞  Configuration {}" of index + 1, id "cfg_{}" of the 0-based index, teal.
SectionHeader config_header(const ConfigNode& config);
// "  ◈  Interface {}{}  —  {}" (".{}" of a non-zero alternate setting), id
// "iface_{}_{}_{}" of configuration index, number and alternate setting,
// the interface class colour. Each alternate setting has its own id, so its
// own open state.
SectionHeader interface_header(std::uint8_t config_index, const InterfaceNode& iface);

// One key and value pair of a grid, drawn through explain_field.
struct GridPair {
  std::string key;
  std::string value;
  friend bool operator==(const GridPair&, const GridPair&) = default;
};
// One grid row: two pairs, or one for the port path.
using GridRow = std::vector<GridPair>;

inline constexpr std::string_view kSummaryGridId = "summary_grid";
// VID:PID and USB; Bus/Addr and Speed; Class and EP0 MaxPkt; then Port path
// alone, only when the port chain is not empty.
std::vector<GridRow> summary_rows(const DeviceTree& tree);
// "{:04X}:{:04X}"
std::string vid_pid_text(std::uint16_t vid, std::uint16_t pid);
// The chain's numbers joined by " → ".
std::string port_path_text(const std::vector<std::uint32_t>& chain);

// Interfaces and Max Power; Self-powered and Remote Wakeup.
std::vector<GridRow> config_rows(const ConfigNode& config);
// "cfg_props_{}" of the configuration index.
std::string config_grid_id(const ConfigNode& config);

// One row of the string descriptors section: a monospace key and the value
// enclosed in double quotes.
struct StringRow {
  std::string key;
  std::string quoted_value;
  friend bool operator==(const StringRow&, const StringRow&) = default;
};

// iManufacturer, iProduct, iSerialNumber for the strings present, then
// "[{}]" of each extra string's index. Empty when there is nothing to show,
// and then the section is not drawn at all.
std::vector<StringRow> string_rows(const DeviceTree& tree);
bool has_string_section(const DeviceTree& tree);

// "Class 0x{:02X}", "Sub 0x{:02X}", "Proto 0x{:02X}".
std::array<std::string, 3> interface_badges(const InterfaceNode& iface);

// What follows an interface's badges: the decoded fields box when there are
// fields (even with extra bytes), else the raw extra-bytes line when there
// are extra bytes, else nothing.
enum class InterfaceDetail { DecodedFields, ExtraBytes, Nothing };
InterfaceDetail interface_detail(const InterfaceNode& iface);
// "Extra ({} B): {}" of the byte count and the bytes in lower-case hex.
std::string extra_bytes_line(const InterfaceNode& iface);

// The tree at the selected index, copied, or none when there is no
// selection or the list has no entry there.
std::optional<DeviceTree> selected_tree(const std::vector<DeviceTree>& trees, std::optional<std::size_t> selected);

}  // namespace varnokt
