/*
 * Holds the help panel's fixed texts in constexpr tables and looks them up. Tab rows are reached
 * directly by index, and class rows by a linear search on the class's display name. The tab table
 * is checked at compile time to sit in tab-bar order, which is what lets the tab lookups skip
 * searching. Every lookup falls back instead of failing: an out-of-range tab index gives the first
 * row, and a class name with no row gives the default text or default tips. help_panel gathers all
 * five pieces in one call, and its string_views point into these static tables, so they stay valid
 * for the whole run.
 */
#include "help/help_texts.h"

#include <fmt/format.h>

#include "usb/classes/usb_class.h"

namespace varnokt {
namespace {

// One tab's help row; the tab is stored next to its position only so the compile-time check below
// can confirm each row sits where that tab's index says.
struct TabHelp {
  Tab tab;
  // Used in the title as "<name> Tab", so the row for Tab::Port gives "Port Tab".
  std::string_view name;
  // A static literal, so the string_view that tab_help_text hands out points at storage that lives
  // for the whole run.
  std::string_view text;
};

// In tab-bar order, so a tab's row is at its index.
constexpr std::array<TabHelp, TAB_COUNT> TAB_HELP{{
    {Tab::Tree, "Tree",
     "The Descriptor Tree shows everything Windows reads about this device during enumeration — the moment it "
     "is first plugged in. Think of it as the device's identity card. Windows uses this information to decide "
     "which driver to load, how much power to allocate, and how to communicate with it. Every field here is "
     "standardized by the USB specification and is the same on every OS that supports USB."},
    {Tab::Probe, "Probe",
     "Deep Probe actively asks the device questions it is designed to answer. Unlike the descriptor tree "
     "which is read-only identity data, a probe sends class-specific commands. For a printer this returns the "
     "full IEEE 1284 capability string listing every print language it supports. For a scanner it initiates a "
     "PTP session. For a keyboard it retrieves and decodes the complete report descriptor showing every key, "
     "LED, and feature. Some devices require WinUSB driver — see the Zadig tab if you see 'Cannot open'."},
    {Tab::Firmware, "Firmware",
     "Attempts to identify and read the firmware running on the device. Firmware is the software permanently "
     "stored inside the device's microcontroller that controls its behavior. This tab checks three places: 1) "
     "String descriptors (manufacturers often embed version numbers here), 2) Vendor-specific control "
     "requests (many chips respond to known version query commands), 3) DFU (Device Firmware Upgrade) "
     "interface — a standardized channel some devices expose specifically for firmware reading and writing."},
    {Tab::Puppet, "Puppet",
     "Puppet mode lets you send any USB transfer directly to the device, bypassing all drivers. This is how "
     "device protocols are reverse-engineered. Use Auto-Discover to automatically sweep all standard and "
     "vendor transfer patterns and see which ones the device responds to. Then use the command line to craft "
     "specific transfers based on what you learn. Example workflow: run Auto-Discover, find a vendor request "
     "that returns data, then craft variations of that request to map out the device's command set."},
    {Tab::Port, "Port",
     "Most USB devices need an OS-level port object before software can use them. Printers need a USB printer "
     "port (USBnnn) before you can add them in Windows. Serial adapters need a COM port (COMx). This tab "
     "queries what Windows has already created and triggers re-detection if the port is missing. If a printer "
     "shows up in Device Manager but not in the printer list, this tab will tell you why."},
    {Tab::Bandwidth, "Bandwidth",
     "Each endpoint on a USB device consumes a portion of the shared bus bandwidth. Unlike a network switch, "
     "USB is a shared medium — all devices on the same controller compete for the same bandwidth pool. This "
     "tab calculates exactly how much of the bus each endpoint claims. If you have audio dropouts or webcam "
     "stutters, check if total isochronous bandwidth exceeds 80% — that is the warning threshold."},
    {Tab::Zadig, "Zadig",
     "Most USB devices arrive with a Windows class driver that prevents direct low-level access. Zadig "
     "replaces that driver with WinUSB — a generic driver that lets applications like Varnokt open the device "
     "handle directly. This tab shows which driver is currently bound and whether WinUSB is needed. "
     "Important: replacing the driver on a printer removes its ability to print. Always restore the original "
     "driver after analysis using Reset Driver."},
    {Tab::Power, "Power",
     "USB power management affects battery life on laptops and stability on desktop systems with marginal "
     "power supplies. Selective Suspend allows Windows to cut power to an idle device port. Power Cycle "
     "forces a clean disconnect/reconnect without unplugging the cable — useful for resetting a hung device. "
     "If a device stops responding after the PC sleeps, disabling Selective Suspend for that device often "
     "fixes it."},
    {Tab::Compare, "Compare",
     "Select two devices to compare their descriptor fields side by side. Differences are highlighted in "
     "yellow. Common use cases: — Two units of the same product behave differently: compare their descriptors "
     "to find if the firmware revision, class code, or endpoint configuration differs. — A device worked "
     "before and does not now: scan both states and compare. — Validating that a replacement device matches "
     "the original specification."},
    {Tab::Session, "Session",
     "Saves the complete state of your current analysis to a JSON file. This includes all probe output, "
     "captured transfers, and device identity. Use cases: — Send a session file to a vendor for support: they "
     "see exactly what you saw. — Build a library of known-good device profiles to compare new units against. "
     "— Document a device protocol you discovered through the Puppet tab. The device does not need to be "
     "connected to load a saved session."},
    {Tab::Hotplug, "Hotplug",
     "Monitors the USB bus continuously for connect and disconnect events. The monitor runs at all times in "
     "the background, not just when this tab is open. Use cases: — Diagnosing intermittent disconnect issues: "
     "leave this tab open and watch for unexpected disconnects while using the device normally. — Confirming "
     "a device is detected the moment it is plugged in. — Catching devices that connect and immediately "
     "disconnect (power or driver issue)."},
    {Tab::Capture, "Capture",
     "Every transfer you send through the Puppet tab is recorded here with a precise timestamp. Export the "
     "capture log as JSON to document a discovered protocol. This is the starting point for writing a device "
     "driver or library: send a command, capture the response, repeat until you understand the full command "
     "set. The exported JSON can be imported into tools like Wireshark or used directly in code."},
    {Tab::WMI, "WMI Info",
     "Shows every USB device Windows knows about, regardless of whether it has a WinUSB driver or can be "
     "opened by Varnokt. If a device appears here but not in the main list, it means Varnokt's libusb layer "
     "cannot enumerate it — usually because no driver is installed at all. This is also useful for seeing the "
     "full PnP instance ID, which you can use in PowerShell scripts to manage the device."},

}};

// Compile-time check that row i holds the tab whose index is i and that this is also the i-th tab
// of ALL_TABS. A row moved or swapped makes the static_assert below fail the build, rather than
// showing one tab's help under another.
constexpr bool tab_rows_in_order() {
  for (std::size_t i = 0; i < TAB_HELP.size(); ++i)
    if (tab_index(TAB_HELP[i].tab) != i || ALL_TABS[i] != TAB_HELP[i].tab) return false;
  return true;
}
// Because this holds, help_tab_name and tab_help_text can index TAB_HELP with tab_index and skip a
// search.
static_assert(tab_rows_in_order());

// Keyed by the class so the names stay those of the class table.
struct DeviceTypeText {
  UsbClass usb_class;
  // A static literal like the tab texts, so device_type_text can return a view of it.
  std::string_view text;
};

// Eleven classes have a text. The search is linear and returns the first match, so a class listed
// twice would only ever show its first row.
constexpr std::array<DeviceTypeText, 11> DEVICE_TYPE_TEXTS{{
    {UsbClass::Hid,
     "HID (Human Interface Device) is the USB class for keyboards, mice, gamepads, joysticks, drawing "
     "tablets, and many other input devices. HID devices are plug-and-play on every modern OS — no driver "
     "installation needed. The device describes its capabilities in a Report Descriptor, which tells the OS "
     "exactly what buttons, axes, and outputs it has. Use Deep Probe → HID decode to see the full report "
     "descriptor in plain English."},  // HID
    {UsbClass::Hub,
     "A USB Hub extends the bus by adding more ports. Hubs can be root hubs (built into the PC "
     "motherboard/chipset) or external (a USB hub device). All devices connected to the same hub share that "
     "hub's upstream bandwidth. Connecting multiple high-bandwidth devices (webcams, audio interfaces) to the "
     "same hub often causes problems — use separate controllers if possible."},  // Hub
    {UsbClass::Audio,
     "USB Audio class devices (headsets, microphones, audio interfaces) stream sound via isochronous "
     "endpoints, which guarantee timing at the expense of no retry on lost packets. A USB audio device that "
     "causes dropouts is usually competing for isochronous bandwidth with another device on the same "
     "controller. Check the Bandwidth tab to see how much of the bus this device reserves."},  // Audio
    {UsbClass::Video,
     "UVC (USB Video Class) webcams stream video via isochronous endpoints. The amount of bandwidth reserved "
     "depends on the resolution and frame rate. A 1080p30 webcam may reserve 200+ Mbit/s of isochronous "
     "bandwidth. If a webcam causes audio dropouts, check the Bandwidth tab — both devices likely share the "
     "same USB controller."},  // Video
    {UsbClass::Printer,
     "USB Printer class (IEEE 1284) devices carry a capability string that lists every print language they "
     "support (PCL, PostScript, PDF, proprietary). Windows reads this string to decide which print processor "
     "to use. If a printer works with one driver but not another, the IEEE 1284 string often reveals why — it "
     "may only list the proprietary language, not PCL. Use Deep Probe to read the full capability string."},  // Printer
    {UsbClass::Cdc,
     "CDC (Communications Device Class) covers virtual serial ports, modems, and network adapters. A "
     "USB-to-serial adapter presents itself as CDC-ACM and Windows assigns it a COM port number. The Port tab "
     "will show you which COM port was assigned. Many microcontrollers (Arduino, ESP32, STM32) use CDC to "
     "create a virtual serial port for programming and debug output."},  // CDC/Serial
    {UsbClass::SmartCard,
     "CCID (Chip Card Interface Device) smart card readers follow a standardized protocol for communicating "
     "with ISO 7816 smart cards. The reader acts as a transparent bridge: it powers the card, resets it, "
     "reads the ATR (Answer To Reset), then forwards APDU commands between the host and the card. Deep Probe "
     "reads the ATR and sends basic APDU commands to identify the card's capabilities."},  // Smart Card
    {UsbClass::WirelessController,
     "Wireless class covers Bluetooth adapters and other radio devices. Most Bluetooth adapters use "
     "vendor-specific protocols layered over the USB HCI (Host Controller Interface). The descriptor tree "
     "shows the bulk and interrupt endpoint structure the Bluetooth stack uses — event notifications on "
     "interrupt IN, HCI commands on bulk OUT, ACL data on bulk IN/OUT."},  // Wireless/BT
    {UsbClass::MassStorage,
     "Mass Storage class devices expose a SCSI command interface over USB. The host sends SCSI commands "
     "(INQUIRY, READ, WRITE) wrapped in USB bulk transfers. Windows mounts these as drive letters "
     "automatically. The SCSI INQUIRY command (sent by Deep Probe) returns the vendor name, product name, and "
     "firmware revision of the storage controller inside the device — often different from what Windows shows "
     "in Device Manager."},  // Mass Storage
    {UsbClass::Imaging,
     "Imaging class devices (cameras, scanners) use PTP (Picture Transfer Protocol) or MTP (Media Transfer "
     "Protocol). PTP was originally designed for digital cameras; MTP extends it for media players. Both use "
     "a session-based bulk transfer model. The device must accept a GetDeviceInfo command before it will "
     "respond to anything else. Use Deep Probe to initiate the PTP session and read device capabilities."},  // Imaging/Scanner
    {UsbClass::VendorSpecific,
     "This device uses a proprietary protocol not defined by any USB class specification. The manufacturer "
     "wrote a custom driver. Varnokt can still discover the protocol using the Puppet tab — run Auto-Discover "
     "to find which vendor control requests return data, then craft specific transfers to map the command "
     "set. You will need WinUSB driver (Zadig tab) to open the device first."},  // Vendor-Specific
}};

// Returned by device_type_text whenever no row matches the name, not only when no device is
// selected.
constexpr std::string_view DEFAULT_DEVICE_TYPE_TEXT =
    "Select a device to see a plain-English explanation of its USB class, what it means, and how to analyze "
    "it.";

// Pairs a class with its three tips, stored by value inside the constexpr table, so
// quick_reference_tips can return a reference that stays valid for the program's lifetime.
struct ClassTips {
  UsbClass usb_class;
  QuickTips tips;
};

// Only seven classes have tips of their own. Hub, Video, WirelessController and VendorSpecific
// have a type text above but fall through to DEFAULT_TIPS here.
constexpr std::array<ClassTips, 7> QUICK_REFERENCE_TIPS{{
    {UsbClass::Hid,  // HID
     {{{"Deep Probe", "Decodes the full Report Descriptor — see every button and axis"},
      {"Bandwidth", "Check interrupt endpoint interval — lower ms = faster updates"},
      {"No Zadig needed", "HID devices work without WinUSB for most operations"}}}},
    {UsbClass::Audio,  // Audio
     {{{"Bandwidth", "ISO endpoints reserve bus bandwidth even when silent"},
      {"Hotplug", "Audio dropouts often correlate with disconnect events"},
      {"Compare", "Compare working vs broken unit — firmware version often differs"}}}},
    {UsbClass::Printer,  // Printer
     {{{"Deep Probe", "Reads IEEE 1284 string: CMD field lists print languages"},
      {"Port tab", "Shows active USB printer port — must exist before printing"},
      {"Zadig needed", "To read raw data; restore driver after analysis"}}}},
    {UsbClass::Cdc,  // CDC/Serial
     {{{"Port tab", "Queries which COM port number Windows assigned"},
      {"Puppet tab", "Send AT commands or raw serial data directly over USB"},
      {"Bandwidth", "Usually interrupt + bulk — check interval for serial speed"}}}},
    {UsbClass::SmartCard,  // Smart Card
     {{{"Deep Probe", "Reads ATR and sends basic APDUs — needs WinUSB first"},
      {"Zadig tab", "wudfrd.sys blocks access — swap for analysis only"},
      {"Firmware tab", "CCID descriptor reveals reader capabilities"}}}},
    {UsbClass::MassStorage,  // Mass Storage
     {{{"Deep Probe", "SCSI INQUIRY reveals controller chip and firmware version"},
      {"Bandwidth", "Bulk endpoints — no guaranteed bandwidth but high throughput"},
      {"Zadig tab", "usbstor.sys blocks direct access — install WinUSB to probe"}}}},
    {UsbClass::Imaging,  // Imaging/Scanner
     {{{"Deep Probe", "Sends PTP GetDeviceInfo — needs WinUSB (Zadig tab)"},
      {"Firmware tab", "Firmware version often in string descriptors"},
      {"Zadig tab", "Install WinUSB first — USBSCAN.sys blocks direct access"}}}},
}};

// Tips for any class name without a row above. They point at the tools for direct access, which
// fits VendorSpecific, one of the classes that lands here.
constexpr QuickTips DEFAULT_TIPS{{{"Zadig tab", "Install WinUSB — vendor devices need it for any direct access"},
      {"Puppet tab", "Run Auto-Discover to find which requests the device responds to"},
      {"Firmware tab", "Try vendor GET patterns to find firmware version"}}};

}  // namespace

// If the index were ever past the table, this returns the first row's name (Tree) rather than
// reading beyond the array.
std::string_view help_tab_name(Tab tab) {
  const std::size_t i = tab_index(tab);
  return i < TAB_HELP.size() ? TAB_HELP[i].name : TAB_HELP[0].name;
}

// Same index and the same fallback as help_tab_name, so a tab's title and text come from the same
// row.
std::string_view tab_help_text(Tab tab) {
  const std::size_t i = tab_index(tab);
  return i < TAB_HELP.size() ? TAB_HELP[i].text : TAB_HELP[0].text;
}

// Built fresh on each call because it joins the row name with a suffix; for Tab::WMI this gives
// "WMI Info Tab".
std::string tab_help_title(Tab tab) { return fmt::format("{} Tab", help_tab_name(tab)); }

// Compares each row's class display name with the caller's name in table order. The comparison is
// whole-string and case-sensitive, so a prefix or a differently cased name falls through to the
// default.
std::string_view device_type_text(std::string_view class_name) {
  // The varnokt:: qualifier is required: inside this body the parameter class_name hides the free
  // function of the same name.
  for (const DeviceTypeText& row : DEVICE_TYPE_TEXTS)
    if (varnokt::class_name(row.usb_class) == class_name) return row.text;
  return DEFAULT_DEVICE_TYPE_TEXT;
}

// Uses the caller's name as given, so a name with no row still shows up in the title while the
// body shows the default text.
std::string device_type_title(std::string_view class_name) { return fmt::format("Device Type: {}", class_name); }

// Picks the row with the same qualified, exact-name comparison as device_type_text, returning
// either a row of the static table or DEFAULT_TIPS.
const QuickTips& quick_reference_tips(std::string_view class_name) {
  for (const ClassTips& row : QUICK_REFERENCE_TIPS)
    if (varnokt::class_name(row.usb_class) == class_name) return row.tips;
  return DEFAULT_TIPS;
}

// The two texts stay views into static tables, the two titles are owned strings, and the tips are
// copied into the panel by value.
HelpPanel help_panel(std::string_view class_name, Tab tab) {
  // The class and tab lookups are independent: a Hub device on the Power tab gets the Hub type
  // text, the Power tab text and the default tips.
  return {device_type_title(class_name), device_type_text(class_name), tab_help_title(tab), tab_help_text(tab),
          quick_reference_tips(class_name)};
}

}  // namespace varnokt
