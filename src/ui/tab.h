#pragma once
// The tabs of the central panel, in tab-bar order, and their labels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnokt {

enum class Tab : std::uint8_t {
  Tree,
  Probe,
  Firmware,
  Puppet,
  Port,
  Bandwidth,
  Zadig,
  Power,
  Compare,
  Session,
  Hotplug,
  Capture,
  WMI,
};

inline constexpr std::size_t TAB_COUNT = 13;

inline constexpr std::array<Tab, TAB_COUNT> ALL_TABS{
    Tab::Tree,  Tab::Probe,   Tab::Firmware, Tab::Puppet,  Tab::Port,    Tab::Bandwidth, Tab::Zadig,
    Tab::Power, Tab::Compare, Tab::Session,  Tab::Hotplug, Tab::Capture, Tab::WMI,
};

inline constexpr std::size_t tab_index(Tab tab) { return static_cast<std::size_t>(tab); }

// The tab-bar label, icon first: "🌳 Tree" … "🖥 WMI". A value outside the
// enum reads as the Tree label.
std::string_view tab_label(Tab tab);

}  // namespace varnokt
