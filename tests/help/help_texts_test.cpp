/*
 * Checks the help texts as plain data: each tab's name, title and distinct text; the device type
 * text and three quick tips for each USB class display name, falling back to defaults for any name
 * without an exact match; and help_panel, which combines them into one panel.
 */
#include "help/help_texts.h"

#include <set>

#include <gtest/gtest.h>

#include "usb/classes/usb_class.h"

namespace varnokt {
namespace {

// The default device type text, returned for any name that is not an exact known class name.
constexpr std::string_view DEFAULT_TYPE_TEXT =
    "Select a device to see a plain-English explanation of its USB class, what it means, and how to analyze it.";

TEST(TabHelp, EveryTabHasANameAndItsOwnText) {
  std::set<std::string_view> texts;
  for (const Tab tab : ALL_TABS) {
    EXPECT_FALSE(tab_help_text(tab).empty()) << tab_label(tab);
    texts.insert(tab_help_text(tab));
    // The help name is the label without its icon, except for WMI.
    const std::string_view label = tab_label(tab);
    // The label's first space separates the icon; if there were no space, find would give npos and
    // npos + 1 wraps to 0, leaving the whole label.
    const std::string_view bare = label.substr(label.find(' ') + 1);
    if (tab != Tab::WMI) {
      EXPECT_EQ(help_tab_name(tab), bare);
    }
    // Every tab's title, WMI included, is its help name followed by " Tab".
    EXPECT_EQ(tab_help_title(tab), std::string(help_tab_name(tab)) + " Tab");
  }
  // The set removes duplicates, so a size equal to TAB_COUNT proves no two tabs share a text.
  EXPECT_EQ(texts.size(), TAB_COUNT);
}

TEST(TabHelp, WmiTabIsCalledWmiInfoAndNamesTheLibusbLayer) {
  EXPECT_EQ(help_tab_name(Tab::WMI), "WMI Info");
  EXPECT_EQ(tab_help_title(Tab::WMI), "WMI Info Tab");
  EXPECT_EQ(tab_help_text(Tab::WMI),
            "Shows every USB device Windows knows about, regardless of whether it has a WinUSB driver or can be "
            "opened by Varnokt. If a device appears here but not in the main list, it means Varnokt's libusb layer "
            "cannot enumerate it — usually because no driver is installed at all. This is also useful for seeing "
            "the full PnP instance ID, which you can use in PowerShell scripts to manage the device.");
}

TEST(TabHelp, TextsBelongToTheirTabs) {
  EXPECT_TRUE(tab_help_text(Tab::Tree).starts_with("The Descriptor Tree shows everything"));
  EXPECT_TRUE(tab_help_text(Tab::Zadig).starts_with("Most USB devices arrive with a Windows class driver"));
  EXPECT_TRUE(tab_help_text(Tab::Session).starts_with("Saves the complete state"));
  EXPECT_TRUE(tab_help_text(Tab::Capture).ends_with("used directly in code."));
}

struct DeviceTypeCase {
  UsbClass usb_class;
  // These two fields are the expected start of the device type text and the expected title of the
  // first tip.
  std::string_view text_start;  // empty: the default text
  std::string_view first_tip;   // the first tip's title; "Zadig tab" is the default set's
};

class DeviceTypeHelp : public ::testing::TestWithParam<DeviceTypeCase> {};

TEST_P(DeviceTypeHelp, LooksUpByDisplayName) {
  const DeviceTypeCase& c = GetParam();
  const std::string_view name = class_name(c.usb_class);
  // An empty text_start means the text must equal the default exactly, not just start with it.
  if (c.text_start.empty()) {
    EXPECT_EQ(device_type_text(name), DEFAULT_TYPE_TEXT);
  } else {
    EXPECT_TRUE(device_type_text(name).starts_with(c.text_start)) << device_type_text(name);
  }
  EXPECT_EQ(quick_reference_tips(name)[0].title, c.first_tip);
}

// Lists every class: those with their own text by its opening words, and those that fall back by
// an empty start with "Zadig tab" first.
INSTANTIATE_TEST_SUITE_P(
    Classes, DeviceTypeHelp,
    ::testing::Values(DeviceTypeCase{UsbClass::Hid, "HID (Human Interface Device) is", "Deep Probe"},
                      DeviceTypeCase{UsbClass::Hub, "A USB Hub extends the bus", "Zadig tab"},
                      DeviceTypeCase{UsbClass::Audio, "USB Audio class devices", "Bandwidth"},
                      DeviceTypeCase{UsbClass::Video, "UVC (USB Video Class)", "Zadig tab"},
                      DeviceTypeCase{UsbClass::Printer, "USB Printer class (IEEE 1284)", "Deep Probe"},
                      DeviceTypeCase{UsbClass::Cdc, "CDC (Communications Device Class)", "Port tab"},
                      DeviceTypeCase{UsbClass::SmartCard, "CCID (Chip Card Interface Device)", "Deep Probe"},
                      DeviceTypeCase{UsbClass::WirelessController, "Wireless class covers", "Zadig tab"},
                      DeviceTypeCase{UsbClass::MassStorage, "Mass Storage class devices", "Deep Probe"},
                      DeviceTypeCase{UsbClass::Imaging, "Imaging class devices", "Deep Probe"},
                      DeviceTypeCase{UsbClass::VendorSpecific, "This device uses a proprietary", "Zadig tab"},
                      // "CDC-Data" is not "CDC/Serial": it gets the defaults.
                      DeviceTypeCase{UsbClass::CdcData, "", "Zadig tab"},
                      DeviceTypeCase{UsbClass::Unknown, "", "Zadig tab"},
                      DeviceTypeCase{UsbClass::Physical, "", "Zadig tab"},
                      DeviceTypeCase{UsbClass::Miscellaneous, "", "Zadig tab"},
                      DeviceTypeCase{UsbClass::ApplicationSpecific, "", "Zadig tab"}));

// Case, a trailing space, a prefix or an empty name all miss, and each gets the same text and tips
// as "Unknown".
TEST(DeviceTypeHelp, NamesCompareExactly) {
  for (const char* name : {"hid", "HID ", "CDC", "Mass storage", ""}) {
    EXPECT_EQ(device_type_text(name), DEFAULT_TYPE_TEXT) << name;
    EXPECT_EQ(quick_reference_tips(name), quick_reference_tips("Unknown")) << name;
  }
}

TEST(QuickReference, EveryClassHasThreeWholeTips) {
  // Walks every class by casting each index below USB_CLASS_COUNT, so a newly added class is
  // covered without listing it.
  for (std::size_t i = 0; i < USB_CLASS_COUNT; ++i) {
    const auto c = static_cast<UsbClass>(i);
    for (const QuickTip& tip : quick_reference_tips(class_name(c))) {
      EXPECT_FALSE(tip.title.empty()) << class_name(c);
      EXPECT_FALSE(tip.text.empty()) << class_name(c);
    }
    EXPECT_FALSE(device_type_text(class_name(c)).empty());
  }
}

// Pins the exact tips of HID and of the default set, which "CDC-Data" gets.
TEST(QuickReference, ExactTipsOfOneClassAndOfTheDefault) {
  const QuickTips hid{{{"Deep Probe", "Decodes the full Report Descriptor — see every button and axis"},
                       {"Bandwidth", "Check interrupt endpoint interval — lower ms = faster updates"},
                       {"No Zadig needed", "HID devices work without WinUSB for most operations"}}};
  EXPECT_EQ(quick_reference_tips("HID"), hid);
  const QuickTips other{{{"Zadig tab", "Install WinUSB — vendor devices need it for any direct access"},
                         {"Puppet tab", "Run Auto-Discover to find which requests the device responds to"},
                         {"Firmware tab", "Try vendor GET patterns to find firmware version"}}};
  EXPECT_EQ(quick_reference_tips("CDC-Data"), other);
}

// An unknown device on the WMI tab gets the default text and tips, with the WMI tab's own title.
TEST(HelpPanel, UnknownDeviceOnTheWmiTab) {
  const HelpPanel panel = help_panel("Unknown", Tab::WMI);
  EXPECT_EQ(panel.device_type_title, "Device Type: Unknown");
  EXPECT_EQ(panel.device_type_text, DEFAULT_TYPE_TEXT);
  EXPECT_EQ(panel.tab_title, "WMI Info Tab");
  EXPECT_EQ(panel.tab_text, tab_help_text(Tab::WMI));
  EXPECT_EQ(panel.tips, quick_reference_tips("Unknown"));
}

TEST(HelpPanel, SerialAdapterOnTheTreeTab) {
  const HelpPanel panel = help_panel("CDC/Serial", Tab::Tree);
  EXPECT_EQ(panel.device_type_title, "Device Type: CDC/Serial");
  EXPECT_EQ(panel.device_type_text, device_type_text("CDC/Serial"));
  EXPECT_EQ(panel.tab_title, "Tree Tab");
  // The third tip of the "CDC/Serial" set is "Bandwidth".
  EXPECT_EQ(panel.tips[2].title, "Bandwidth");
}

}  // namespace
}  // namespace varnokt
