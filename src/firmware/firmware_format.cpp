/*
 * Pure helpers over dump bytes: naming a format from its first bytes, detecting erased flash, and
 * turning a vendor reply into dotted version text.
 */
#include "firmware/firmware_format.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace varnokt {
namespace {

bool starts_with(std::span<const std::uint8_t> dump, std::initializer_list<std::uint8_t> mark) {
  // The size is checked first, so std::equal never reads past the end of a short dump.
  return dump.size() >= mark.size() && std::equal(mark.begin(), mark.end(), dump.begin());
}

}  // namespace

std::string_view classify_firmware(std::span<const std::uint8_t> dump) {
  // Under 4 bytes is reported before any mark is checked, so a 3-byte dump starting FF FE is still
  // "too short".
  if (dump.size() < 4) return "Unknown (too short)";
  if (starts_with(dump, {0x50, 0x4B, 0x03, 0x04})) return "ZIP / JAR / MTP archive";
  if (starts_with(dump, {0x7F, 0x45, 0x4C, 0x46})) return "ELF binary";
  if (starts_with(dump, {0xFF, 0xFE})) return "UTF-16 LE text";
  if (starts_with(dump, {0xFE, 0xFF})) return "UTF-16 BE text";
  return "Unknown binary";
}

bool is_blank_flash(std::span<const std::uint8_t> dump) {
  return !dump.empty() && std::all_of(dump.begin(), dump.end(), [](std::uint8_t b) { return b == 0xFF; });
}

std::string firmware_version_text(std::span<const std::uint8_t> reply) {
  std::array<unsigned, 4> part{};
  for (std::size_t i = 0; i < part.size() && i < reply.size(); ++i) part[i] = reply[i];
  return fmt::format("{}.{}.{}.{}", part[0], part[1], part[2], part[3]);
}

}  // namespace varnokt
