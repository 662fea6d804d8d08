/*
 * Maps each Tab to its icon-led tab-bar label by the enum's position; the label list follows the
 * enum order.
 */
#include "ui/tab.h"

namespace varnokt {
namespace {

constexpr std::array<std::string_view, TAB_COUNT> TAB_LABELS{
    "🌳 Tree",    "🔬 Probe",      "💾 Firmware", "🎮 Puppet",  "🔌 Port",     "📊 Bandwidth", "🔧 Zadig",
    "⚡ Power",    "⇔ Compare",     "💿 Session",  "🔔 Hotplug", "📋 Capture",  "🖥 WMI",
};

}  // namespace

std::string_view tab_label(Tab tab) {
  const std::size_t i = tab_index(tab);
  // An out-of-range value falls back to the first label, Tree's.
  return i < TAB_LABELS.size() ? TAB_LABELS[i] : TAB_LABELS[0];
}

}  // namespace varnokt
