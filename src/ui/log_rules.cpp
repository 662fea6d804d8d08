/*
 * Colours each log line by the words it contains and picks an explanatory hint for lines that name
 * USB descriptor fields, endpoint directions, transfer types, printer IDs and some probe or driver
 * messages. Both functions work on one line alone and test their rules in a fixed order, so the
 * first rule that matches decides. Every hint returned points to a string literal or a
 * function-local static, so it stays valid after the call and the same hint always has the same
 * address, which the log panel uses to tell hints apart.
 */
#include "ui/log_rules.h"

#include <string>

#include "support/text.h"

namespace varnokt {
namespace {

bool has(std::string_view t, std::string_view part) { return t.find(part) != std::string_view::npos; }

}  // namespace

LogColor log_line_color(std::string_view line) {
  // Headings are tested first, so "=== error ===" is a heading, not an error.
  if (line.size() >= 3 && (line.starts_with("===") || line.starts_with("---"))) return LogColor::Heading;
  // Success is tested before errors and is case-sensitive: "[OK] retry failed" is green, while
  // "Complete" with a capital C does not match here.
  if (has(line, "[HIT]") || has(line, "[OK]") || has(line, "complete")) return LogColor::Success;
  // No code point outside ASCII lower-cases into the letters of these words,
  // so the ASCII mapping gives the same answer as full Unicode lower-casing.
  const std::string lower = ascii_lower(line);
  // Case-insensitive, so "Error", "FAILED" and "failed" all give Error.
  if (has(lower, "error") || has(lower, "failed")) return LogColor::Error;
  // Reached only by lines without error words, and case-sensitive: "cannot open" stays Other.
  if (line.starts_with("Cannot") || has(line, "not supported")) return LogColor::Warning;
  return LogColor::Other;
}

std::optional<std::string_view> log_hint(std::string_view line) {
  // Built on the first call and kept, so the view returned below stays valid.
  static const std::string vendor_hint =
      std::string("→ Identifies the manufacturer. Look up at ") + std::string(kVendorIdListUrl);
  // Trimmed so that indented descriptor lines still match the starts_with tests; no hint returned
  // points into this local copy.
  const std::string trimmed = trim(line);
  const std::string_view t = trimmed;
  const bool ep = t.starts_with("EP 0x");
  if (t.starts_with("idVendor")) return vendor_hint;
  if (t.starts_with("idProduct")) return "→ Identifies the specific model. Pair with VID for driver matching";
  if (t.starts_with("bcdUSB")) return "→ USB spec version the device was designed for (2.0 = 480 Mbit/s max)";
  if (t.starts_with("bDeviceClass") && has(t, "0x00"))
    return "→ 0x00 means class is defined per-interface (most multi-function devices)";
  if (t.starts_with("bDeviceClass") && has(t, "0xFF"))
    return "→ 0xFF Vendor-Specific: needs a custom driver, no class standard applies";
  if (t.starts_with("bMaxPacketSize0"))
    return "→ Control endpoint packet size. Must be 8/16/32/64 or 512. Wrong value = won't enumerate";
  if (t.starts_with("iManufacturer") || t.starts_with("iProduct") || t.starts_with("iSerialNumber"))
    return "→ Human-readable strings stored in the device's firmware";
  if (t.starts_with("bNumConfigurations"))
    return "→ Most devices have 1 configuration. Multiple configs allow different power/feature modes";
  if (t.starts_with("bNumInterfaces"))
    return "→ Each interface is an independent function. Headset = 1 audio + 1 HID interface";
  // Other interface class codes fall through to the later substring rules.
  if (t.starts_with("bInterfaceClass")) {
    if (has(t, "0x03")) return "→ HID class: plug-and-play, no driver needed. Handles all input devices";
    if (has(t, "0x07")) return "→ Printer class: Windows loads usbprint.sys automatically";
    if (has(t, "0x08")) return "→ Mass Storage: Windows mounts as a drive letter, SCSI commands over USB";
    if (has(t, "0x0E")) return "→ Video/UVC: plug-and-play webcam, streams via isochronous endpoints";
  }
  // Only lines beginning "EP 0x" reach these two rules; IN is tested before OUT, so a line that
  // satisfies both gets the IN hint.
  if (ep && (t.starts_with("EP 0x8") || has(t, "IN"))) return "→ IN endpoint: device sends data TO the computer";
  if (ep && (t.starts_with("EP 0x0") || has(t, "OUT"))) return "→ OUT endpoint: computer sends data TO the device";
  if (has(t, "BULK")) return "→ Bulk: maximum throughput, no timing guarantee. Used for file transfers, print jobs";
  // Needs both words, so a line with "INT" but no "Interval" gets no interrupt hint.
  if (has(t, "INT") && has(t, "Interval"))
    return "→ Interrupt: guaranteed polling rate. Lower interval = faster response (mouse/keyboard)";
  if (has(t, "ISO")) return "→ Isochronous: guaranteed bandwidth for audio/video. No retransmit on errors";
  if (has(t, "IEEE 1284"))
    return "→ This is the printer's capability announcement. CMD: lists print languages supported";
  if (has(t, "MFG:") || has(t, "MDL:") || has(t, "CMD:"))
    return "→ CMD field is critical: lists PCL, PostScript, PDF support for driver compatibility";
  if (has(t, "Cannot open"))
    return "→ Device has a Windows class driver. Use Zadig tab to install WinUSB for deep access";
  // The firmware reader also names the DFU interface when it finds none.
  if (has(t, "DFU") && has(t, "interface") && !has(t, "No DFU interface"))
    return "→ Device supports firmware updates over USB — use Firmware tab to read/write firmware";
  // Tested last, so a [HIT] line that matched an earlier rule keeps that earlier hint.
  if (has(t, "[HIT]")) return "→ Device responded to this probe — this transfer type is supported";
  return std::nullopt;
}

}  // namespace varnokt
