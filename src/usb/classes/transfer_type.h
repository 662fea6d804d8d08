#pragma once
// The transfer type of an endpoint: bits 0-1 of its bmAttributes.

#include <cstdint>
#include <string_view>

namespace varnokt {

enum class TransferType : std::uint8_t { Control = 0, Isochronous = 1, Bulk = 2, Interrupt = 3 };

inline constexpr TransferType transfer_type_of(std::uint8_t attributes) {
  return static_cast<TransferType>(attributes & 0x03);
}

// "Control", "Isochronous", "Bulk" or "Interrupt".
std::string_view transfer_type_name(TransferType type);

}  // namespace varnokt
