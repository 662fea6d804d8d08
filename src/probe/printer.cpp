#include "probe/printer.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/text.h"

namespace varnokt {

std::string_view ieee1284_field_label(std::string_view key) {
  if (key == "MANUFACTURER" || key == "MFG") return "Manufacturer";
  if (key == "MODEL" || key == "MDL") return "Model";
  if (key == "COMMAND SET" || key == "CMD") return "Languages";
  if (key == "DESCRIPTION" || key == "DES") return "Description";
  if (key == "SERIALNUMBER" || key == "SN") return "Serial";
  if (key == "CLASS" || key == "CLS") return "Class";
  return key;
}

std::string ieee1284_id_text(std::span<const std::uint8_t> reply) {
  if (reply.size() < 2) return {};
  const std::size_t length = std::size_t{reply[0]} << 8 | reply[1];
  const std::size_t text = std::min(length < 2 ? 0 : length - 2, reply.size() - 2);
  return utf8_lossy(reply.subspan(2, text));
}

std::vector<std::pair<std::string, std::string>> ieee1284_fields(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string part = trim(text.substr(start, end - start));
    start = end + 1;
    const std::size_t colon = part.find(':');
    if (colon == std::string::npos) continue;  // an empty part has none either
    const std::string key = trim(std::string_view(part).substr(0, colon));
    fields.emplace_back(std::string(ieee1284_field_label(key)), trim(std::string_view(part).substr(colon + 1)));
  }
  return fields;
}

std::string ieee1284_field_line(std::string_view label, std::string_view value) {
  // fmt's own padding counts a wide character as two columns; ours counts
  // code points.
  return fmt::format("    {} {}", pad_right(label, 20), value);
}

std::string port_status_line(std::uint8_t status) {
  auto bit = [&](int n) { return (status >> n & 1) != 0; };
  return fmt::format("\n  Port Status: 0x{:02X}  Paper Empty:{} Select:{} Not Error:{}", status, bit(5), bit(4),
                     bit(3));
}

std::vector<std::string> printer_list_lines(std::span<const std::uint8_t> output) {
  const std::string text = utf8_lossy(output);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool has_feed = end != std::string::npos;
    if (!has_feed) end = text.size();
    std::size_t stop = end;
    if (has_feed && stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace varnokt
