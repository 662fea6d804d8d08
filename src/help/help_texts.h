#pragma once
// The fixed texts of the help panel: what the selected device's class is,
// what the current tab does, three quick-reference tips for the class and
// one general tip. Class lookups take the class's display name (as
// class_name gives it) and compare it whole and exactly; a name without an
// entry of its own, "CDC-Data" and "Unknown" included, gets the default.

#include <array>
#include <string>
#include <string_view>

#include "ui/tab.h"

namespace varnokt {

struct QuickTip {
  std::string_view title;
  std::string_view text;
  friend bool operator==(const QuickTip&, const QuickTip&) = default;
};

using QuickTips = std::array<QuickTip, 3>;

// The help name of a tab: its own name, but "WMI Info" for WMI.
std::string_view help_tab_name(Tab tab);
std::string_view tab_help_text(Tab tab);
// "{} Tab" of the help name.
std::string tab_help_title(Tab tab);

std::string_view device_type_text(std::string_view class_name);
// "Device Type: {}" of the display name.
std::string device_type_title(std::string_view class_name);

const QuickTips& quick_reference_tips(std::string_view class_name);

inline constexpr std::string_view kQuickReferenceTitle = "Quick Reference";
inline constexpr std::string_view kTipMarker = "▸";
inline constexpr std::string_view kGeneralTipTitle = "💡 Tip";
inline constexpr std::string_view kGeneralTipText =
    "Hover over any field label in the tree to see a plain-English explanation.";

// Everything the panel body shows, top to bottom: the device type box
// (title light blue, text values grey), the tab box (title text colour, text
// values grey), the tips (marker and title teal, text secondary) and the
// general tip (title secondary, text dim).
struct HelpPanel {
  std::string device_type_title;
  std::string_view device_type_text;
  std::string tab_title;
  std::string_view tab_text;
  QuickTips tips;
};

HelpPanel help_panel(std::string_view class_name, Tab tab);

}  // namespace varnokt
