#pragma once
// The card of one endpoint in the Tree tab: direction arrow with its
// explanation on hover, address, transfer-type tag, packet size, interval
// and extra bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tree/descriptor_tree.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

// The tag badge is filled with the tag colour at this straight alpha (a
// quarter of full), a faint tint of the tag.
inline constexpr std::uint8_t kTagFillAlpha = 64;

struct EndpointCard {
  std::string_view arrow;    // "→" for OUT, "←" for IN
  Rgb arrow_color;           // orange for OUT, green for IN
  std::string_view hover;    // explanation of the type and direction
  std::string address;       // "EP 0x{:02X}"
  std::string_view tag;      // "CTL", "ISO", "BULK", "INT"
  Rgb tag_color;
  std::string max_packet;    // "MaxPkt {} B"
  std::optional<std::string> interval;  // every type but bulk
  std::optional<std::string> extra;     // "  extra: {}" when the endpoint has extra bytes
};

EndpointCard endpoint_card(const EndpointNode& endpoint);

// "  Interval {}µs" below 1000 µs, else "  Interval {}ms" of whole
// milliseconds (integer division): 125 µs, 1 ms, 64 ms, 0 µs.
std::string interval_text(std::uint64_t interval_us);

std::string_view transfer_type_tag(TransferType type);
Rgb transfer_type_tag_color(TransferType type);
// The hover text of the arrow; control endpoints have one for both ways.
std::string_view endpoint_explanation(TransferType type, bool is_out);

}  // namespace varnokt
