#include "tools/driver_query.h"

#include <array>

#include "ui/widgets.h"
#include "support/text.h"

namespace varnokt {
namespace {

constexpr std::array<std::string_view, 4> kWinUsbCompatibleServices{"winusb", "libusbk", "libusb0", "usbdk"};
constexpr std::array<std::string_view, 10> kClassDriverServices{"usbprint", "usbscan", "usbser", "hidusbf", "kbdhid",
                                                                "mouhid",   "usbhub",  "usbhub3", "usbaudio", "wudfrd"};

bool contains_any(std::string_view text, auto fragments) {
  for (auto f : fragments)
    if (text.find(f) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool needs_winusb(std::string_view service) {
  const std::string s = unicode_lower(service);
  if (contains_any(s, kWinUsbCompatibleServices)) return false;
  return contains_any(s, kClassDriverServices);
}

VerdictLine driver_verdict(const DriverQueryResult& r) {
  const std::string service = trim(r.service);
  if (service.empty() || unicode_lower(service) == "unknown")
    return {"?  Driver unknown — cannot tell whether low-level access is available", palette::kSecondary};
  if (r.needs_winusb) return {"⚠  WinUSB driver needed — low-level access unavailable", palette::kOrange};
  return {"✓  WinUSB or compatible — low-level access enabled", palette::kGreen};
}

void draw_driver_info_grid(const DriverQueryResult& r) {
  Grid grid("driver_info", ImVec2(16.0f, 4.0f));
  key_value_label(grid, "Service", r.service);
  key_value_label(grid, "Version", r.version);
  key_value_label(grid, "INF", r.inf);
  grid.draw();
}

}  // namespace varnokt
