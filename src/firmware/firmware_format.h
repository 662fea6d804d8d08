#pragma once
// How the firmware reader names what it found: the format of a dump by its
// first bytes, blank flash, and the version text of a vendor reply.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varnokt {

// "Unknown (too short)" under 4 bytes; then a ZIP, ELF or UTF-16 mark;
// else "Unknown binary".
std::string_view classify_firmware(std::span<const std::uint8_t> dump);

// Every byte 0xFF (erased flash); false for an empty dump.
bool is_blank_flash(std::span<const std::uint8_t> dump);

// "{}.{}.{}.{}" of bytes 0 to 3 in decimal, a missing byte counting as 0.
std::string firmware_version_text(std::span<const std::uint8_t> reply);

}  // namespace varnokt
