#include "usb/device/interface_path_map.h"

#include <fmt/format.h>

#include "support/text.h"

namespace varnokt {
namespace {

// One rule for both sides: the map's keys and the hub walk's lookups.
std::string path_key(std::string_view vid, std::string_view pid, std::string_view serial_upper) {
  return fmt::format("{}:{}:{}", vid, pid, serial_upper);
}

// The four characters after the first `tag`, upper-cased; nothing when the
// tag is missing or fewer than four characters follow.
std::optional<std::string> four_after(std::string_view lower, std::string_view tag) {
  const std::size_t at = lower.find(tag);
  if (at == std::string_view::npos || lower.size() - at - tag.size() < 4) return std::nullopt;
  return ascii_upper(lower.substr(at + tag.size(), 4));
}

// The third "#"-separated part, upper-cased; a function's "MI_xx" part or an
// empty one is no serial.
std::string serial_part(std::string_view lower) {
  std::size_t start = 0;
  for (int part = 0; part < 2; ++part) {
    const std::size_t hash = lower.find('#', start);
    if (hash == std::string_view::npos) return {};
    start = hash + 1;
  }
  const std::string serial = ascii_upper(lower.substr(start, lower.find('#', start) - start));
  return serial.starts_with("MI_") ? std::string{} : serial;
}

}  // namespace

InterfacePathMap build_interface_path_map(const std::vector<std::string>& paths) {
  InterfacePathMap map;
  for (const auto& path : paths) {
    const std::string lower = ascii_lower(path);
    const auto vid = four_after(lower, "vid_");
    const auto pid = four_after(lower, "pid_");
    if (!vid || !pid) continue;
    map.insert_or_assign(path_key(*vid, *pid, serial_part(lower)), path);
    map.try_emplace(path_key(*vid, *pid, ""), path);
  }
  return map;
}

std::optional<std::string> find_interface_path(const InterfacePathMap& map, std::uint16_t vid, std::uint16_t pid,
                                               const std::optional<std::string>& serial) {
  const std::string v = fmt::format("{:04X}", vid);
  const std::string p = fmt::format("{:04X}", pid);
  if (serial)
    if (auto it = map.find(path_key(v, p, ascii_upper(*serial))); it != map.end()) return it->second;
  if (auto it = map.find(path_key(v, p, "")); it != map.end()) return it->second;
  return std::nullopt;
}

}  // namespace varnokt
