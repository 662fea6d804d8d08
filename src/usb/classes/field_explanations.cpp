/*
 * Holds hover explanations for the Tree tab's summary and configuration grid keys as a fixed table
 * of key and text pairs. field_explanation scans that table from the top and returns the text of
 * the first row whose key equals the one asked for.
 */
#include "usb/classes/field_explanations.h"

#include <array>

namespace varnokt {
namespace {

// One table row: the key exactly as the grid labels it, and the explanation shown for it.
struct Explanation {
  std::string_view key;
  std::string_view text;
};

// The 11 in the type is the row count; more initializers than that would not compile. Keys must
// match the grid's labels character for character, so renaming a label here or there silently
// drops its tooltip.
constexpr std::array<Explanation, 11> FIELD_EXPLANATIONS{{
    {"VID:PID",
     "Vendor ID (VID) identifies the manufacturer; Product ID (PID) identifies the specific device model. "
     "Together they are the primary key Windows uses to find the right driver. Example: 046D is Logitech — "
     "every Logitech USB device starts with 046D."},
    {"USB",
     "The USB specification version this device was designed for. 1.1 = legacy (rare today). 2.0 = standard "
     "(most peripherals). 3.x = high-speed storage, fast cameras. A 2.0 device plugged into a 3.0 port still "
     "works but at 2.0 speed."},
    {"Bus/Addr",
     "The physical location of this device on your USB infrastructure. Bus = which USB controller chip (your "
     "PC likely has 2-4). Address = assigned by Windows when the device was plugged in (changes on "
     "reconnect). Use the port path below for a stable physical location reference."},
    {"Speed",
     "The actual negotiated speed on this connection right now — not the maximum the device supports. Low "
     "(1.5 Mbit/s): mice, keyboards. Full (12 Mbit/s): audio, older webcams. High (480 Mbit/s): most modern "
     "devices. Super (5 Gbit/s): fast SSDs, video capture. If a USB 3.0 device shows Full speed, check the "
     "cable — it may be a USB 2.0 cable."},
    {"Class",
     "The USB class code tells Windows which class driver to load — without needing device-specific software. "
     "0x03 = HID (Human Interface Device): Windows loads HID driver, device works as keyboard/mouse/gamepad "
     "immediately. 0x07 = Printer: Windows loads usbprint.sys. 0x08 = Mass Storage: Windows loads "
     "usbstor.sys, shows up as a drive letter. 0xFF = Vendor-Specific: manufacturer supplies their own driver."},
    {"EP0 MaxPkt",
     "Maximum packet size for the control endpoint (Endpoint 0). All USB devices must have this. It is used "
     "for setup, configuration, and descriptor reads during enumeration. 8 bytes = low-speed device. 64 bytes "
     "= full/high-speed. 512 bytes = SuperSpeed. If this value is wrong or unsupported by the host, the "
     "device may fail to enumerate."},
    {"Port path",
     "The exact chain of USB hub ports from the host controller to this device. Example: 7 → 2 means the "
     "device is on port 2 of the hub connected to port 7 of the root controller. This never changes even if "
     "you reconnect, as long as you use the same physical port. Useful for IT inventory: you can map port "
     "paths to physical port labels on a desk."},
    {"Interfaces",
     "Number of independent functions. A headset has 2: audio + HID for volume buttons."},
    {"Max Power",
     "How many milliamps this device requests from the USB port. Standard USB 2.0 port supplies up to 500 mA. "
     "USB 3.0 up to 900 mA. USB-C with Power Delivery up to several amps. If a device requests more than the "
     "port provides and has no external power, it will appear to connect then immediately disconnect — look "
     "for this value first when diagnosing 'device not recognized' errors on bus-powered hubs."},
    {"Self-powered",
     "Self-powered: the device has its own power supply (wall adapter, battery). It does not draw significant "
     "power from the USB port. Bus-powered: runs entirely from USB port power. Self-powered devices are more "
     "reliable on marginal hubs and can support higher data rates because they do not need to budget power "
     "from USB."},
    {"Remote Wakeup",
     "Remote Wakeup: this device can wake the computer from sleep by sending a signal. Example: a USB "
     "keyboard or mouse with Remote Wakeup enabled can wake a sleeping PC when you press a key. If your PC "
     "wakes unexpectedly from sleep, check which devices have this enabled — a wireless receiver picking up "
     "stray RF packets is a common cause."},
}};

}  // namespace

// Linear scan over 11 rows; the comparison is case-sensitive, so "speed" or "Bus/addr" finds
// nothing, while "Speed" returns its text.
std::optional<std::string_view> field_explanation(std::string_view key) {
  for (const Explanation& row : FIELD_EXPLANATIONS)
    if (row.key == key) return row.text;
  // Any key with no row, including one that differs only in spacing or case, has no explanation.
  return std::nullopt;
}

}  // namespace varnokt
