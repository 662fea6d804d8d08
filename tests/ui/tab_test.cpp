/*
 * Checks that ALL_TABS lists every tab in tab-bar order, that tab_index returns each tab's
 * position in it, and that tab_label returns its label.
 */
#include "ui/tab.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

TEST(Tab, LabelsInTabBarOrder) {
  const std::array<std::string_view, TAB_COUNT> expected{
      "🌳 Tree",  "🔬 Probe",    "💾 Firmware", "🎮 Puppet",  "🔌 Port",    "📊 Bandwidth", "🔧 Zadig",
      "⚡ Power", "⇔ Compare", "💿 Session",  "🔔 Hotplug", "📋 Capture", "🖥 WMI",
  };
  for (std::size_t i = 0; i < TAB_COUNT; ++i) {
    EXPECT_EQ(tab_index(ALL_TABS[i]), i);
    EXPECT_EQ(tab_label(ALL_TABS[i]), expected[i]) << i;
  }
  EXPECT_EQ(ALL_TABS.front(), Tab::Tree);
  EXPECT_EQ(ALL_TABS.back(), Tab::WMI);
}

}  // namespace
}  // namespace varnokt
