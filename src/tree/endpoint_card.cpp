/*
 * Turns one endpoint node into the strings and colours of its card in the Tree tab, with no
 * drawing and no state. endpoint_card fills an EndpointCard by asking transfer_type_tag,
 * transfer_type_tag_color and endpoint_explanation about the transfer type, and interval_text
 * about the polling interval. The endpoint's direction picks the arrow, its colour and, for every
 * type but control, which explanation text is used.
 */
#include "tree/endpoint_card.h"

#include <fmt/format.h>

#include "support/hex.h"
#include "ui/palette.h"

namespace varnokt {
namespace {

constexpr std::string_view CONTROL_TEXT = "Control endpoint — setup and configuration";

constexpr std::string_view ISOCHRONOUS_OUT_TEXT =
    "Isochronous OUT endpoint: the host streams audio to the device with guaranteed timing. Used for: "
    "USB headphone amplifiers, audio interfaces receiving playback data. Same rules as Isochronous IN — "
    "bandwidth reserved, no retries.";
constexpr std::string_view ISOCHRONOUS_IN_TEXT =
    "Isochronous IN endpoint: the device streams audio or video to the host with guaranteed timing and "
    "bandwidth. Used for: USB microphones, webcams, audio interfaces. Isochronous transfers reserve bus "
    "bandwidth even if not all of it is used. There is no retry on lost packets — timing matters more "
    "than perfection.";

constexpr std::string_view BULK_OUT_TEXT =
    "Bulk OUT endpoint: the host computer sends data to the device through this endpoint. Used for: "
    "writing to USB storage, sending a print job to a printer, sending commands to a serial adapter. No "
    "timing guarantee — data gets there as fast as the bus allows.";
constexpr std::string_view BULK_IN_TEXT =
    "Bulk IN endpoint: the device sends data to the host computer through this endpoint. Bulk transfers "
    "have no guaranteed timing but maximize throughput. Used for: USB storage reading, printer status, "
    "scanner data, serial data from device. The host polls this endpoint when it wants to receive data.";

constexpr std::string_view INTERRUPT_OUT_TEXT =
    "Interrupt OUT endpoint: the host sends small commands to the device at a guaranteed interval. Used "
    "for: setting keyboard LEDs (Caps Lock light), force-feedback gamepad rumble commands. Less common "
    "than Interrupt IN.";
constexpr std::string_view INTERRUPT_IN_TEXT =
    "Interrupt IN endpoint: the device sends small, time-sensitive data to the host at a guaranteed "
    "interval. Used for: mouse position updates, keyboard keypresses, HID reports, gamepad button "
    "states. The host checks this endpoint every bInterval milliseconds (or microseconds on high-speed). "
    "This is why a mouse at 1000 Hz uses an interrupt endpoint with 1ms interval.";

}  // namespace

// Each of the four enumerators returns from inside the switch, so the "CTL" after it only serves a
// value outside them, for example an integer cast to TransferType.
std::string_view transfer_type_tag(TransferType type) {
  switch (type) {
    case TransferType::Control: return "CTL";
    case TransferType::Isochronous: return "ISO";
    case TransferType::Bulk: return "BULK";
    case TransferType::Interrupt: return "INT";
  }
  return "CTL";
}

// Follows the same shape as transfer_type_tag: teal after the switch for any value that names no
// enumerator.
Rgb transfer_type_tag_color(TransferType type) {
  switch (type) {
    case TransferType::Control: return palette::kTeal;
    case TransferType::Isochronous: return palette::kOrange;
    case TransferType::Bulk: return palette::kLightBlue;
    case TransferType::Interrupt: return palette::kYellow;
  }
  return palette::kTeal;
}

// For an unknown type this falls back to the control text, matching the tag and colour fallbacks.
std::string_view endpoint_explanation(TransferType type, bool is_out) {
  switch (type) {
    case TransferType::Control: return CONTROL_TEXT;
    case TransferType::Isochronous: return is_out ? ISOCHRONOUS_OUT_TEXT : ISOCHRONOUS_IN_TEXT;
    case TransferType::Bulk: return is_out ? BULK_OUT_TEXT : BULK_IN_TEXT;
    case TransferType::Interrupt: return is_out ? INTERRUPT_OUT_TEXT : INTERRUPT_IN_TEXT;
  }
  return CONTROL_TEXT;
}

// The unit switches at 1000 µs: 999 gives "  Interval 999µs", 1000 gives "  Interval 1ms", and
// 1500 is truncated to "  Interval 1ms".
std::string interval_text(std::uint64_t interval_us) {
  if (interval_us < 1000) return fmt::format("  Interval {}µs", interval_us);
  return fmt::format("  Interval {}ms", interval_us / 1000);
}

EndpointCard endpoint_card(const EndpointNode& endpoint) {
  const TransferType type = endpoint.transfer_type;
  EndpointCard card;
  card.arrow = endpoint.is_out ? "→" : "←";
  card.arrow_color = endpoint.is_out ? palette::kOrange : palette::kGreen;
  card.hover = endpoint_explanation(type, endpoint.is_out);
  // The address is printed as two upper-case hex digits, for example 129 gives "EP 0x81".
  card.address = fmt::format("EP 0x{:02X}", endpoint.address);
  card.tag = transfer_type_tag(type);
  card.tag_color = transfer_type_tag_color(type);
  card.max_packet = fmt::format("MaxPkt {} B", endpoint.max_packet);
  // Bulk cards leave the interval unset, so nothing is drawn for it. Control, isochronous and
  // interrupt cards always get one, even at 0 µs, which gives "  Interval 0µs".
  if (type != TransferType::Bulk) card.interval = interval_text(endpoint.interval_us);
  // hex_lower runs only when there are extra bytes; otherwise the optional stays empty and the
  // card shows no extra line.
  if (!endpoint.extra.empty()) card.extra = fmt::format("  extra: {}", hex_lower(endpoint.extra));
  return card;
}

}  // namespace varnokt
