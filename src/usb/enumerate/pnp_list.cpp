#include "usb/enumerate/pnp_list.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "support/hex.h"
#include "support/json_escapes.h"
#include "support/text.h"

namespace varnokt {
namespace {

std::string string_member(const nlohmann::json& element, const char* key) {
  if (!element.is_object()) return {};
  const auto it = element.find(key);
  if (it == element.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// The four characters after the first `tag` of the upper-cased id, as a number.
std::optional<std::uint16_t> id_number(std::string_view upper_id, std::string_view tag) {
  const std::size_t at = upper_id.find(tag);
  if (at == std::string_view::npos || upper_id.size() - at - tag.size() < 4) return std::nullopt;
  return parse_hex4(upper_id.substr(at + tag.size(), 4));
}

// Names Windows gives to devices it knows nothing better about.
std::optional<std::string> product_from_friendly_name(const std::string& name) {
  if (name.empty() || name == "USB Composite Device" || name.starts_with("USB Input Device")) return std::nullopt;
  return name;
}

// The list's elements, moved out of the parsed value: a copy would recurse
// once per nesting level, and the list is the program's input. The parser
// and the value's destructor keep their own stacks, so depth costs memory
// only.
nlohmann::json::array_t elements_of(std::span<const std::uint8_t> script_output) {
  const std::string text = trim(utf8_lossy(script_output));
  if (text.empty()) return {};
  // The parser takes a NUL byte for the end of its input, so that anything
  // after one would go unread; JSON text holds none, raw, anywhere.
  if (text.find('\0') != std::string::npos) return {};
  // A name may hold a lone surrogate, which the parser would refuse along
  // with the whole list.
  auto value = nlohmann::json::parse(replace_unpaired_surrogate_escapes(text), nullptr, /*allow_exceptions=*/false);
  if (value.is_array()) return std::move(value.get_ref<nlohmann::json::array_t&>());
  nlohmann::json::array_t elements;
  if (value.is_object()) elements.push_back(std::move(value));
  return elements;  // a discarded parse, or a number, string, true, false or null, gives none
}

}  // namespace

std::optional<std::uint16_t> parse_hex4(std::string_view four) {
  if (four.size() != 4) return std::nullopt;
  if (four.front() == '+') four.remove_prefix(1);
  std::uint16_t value = 0;
  for (char c : four) {
    const auto digit = hex_digit(c);
    if (!digit) return std::nullopt;
    value = static_cast<std::uint16_t>(value * 16 + *digit);
  }
  return value;
}

std::vector<UsbDevice> parse_pnp_list(std::span<const std::uint8_t> script_output) {
  std::vector<UsbDevice> records;
  std::unordered_set<std::uint32_t> seen;  // VID:PID pairs; the first entry wins
  for (const auto& element : elements_of(script_output)) {
    const std::string id = string_member(element, "InstanceId");
    const std::string name = trim(string_member(element, "FriendlyName"));
    const std::string upper = ascii_upper(id);
    const auto vid = id_number(upper, "VID_");
    const auto pid = id_number(upper, "PID_");
    if (!vid || !pid) continue;
    // Functions of a composite device and lamp arrays are not devices of
    // their own. The test is on the id as printed, case and all.
    if (id.find("&MI_") != std::string::npos || id.find("&LAMPARRAY") != std::string::npos) continue;
    const std::uint32_t pair = (std::uint32_t{*vid} << 16) | *pid;
    if (!seen.insert(pair).second) continue;

    UsbDevice rec;
    rec.instance_id = id;
    rec.vid = *vid;
    rec.pid = *pid;
    rec.descriptor.idVendor = *vid;
    rec.descriptor.idProduct = *pid;
    rec.product = product_from_friendly_name(name);
    records.push_back(std::move(rec));
  }
  return records;
}

}  // namespace varnokt
