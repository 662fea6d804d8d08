#include "tools/driver_query.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

TEST(NeedsWinUsb, CompatibleServicesWinOverClassDrivers) {
  const std::pair<const char*, bool> cases[] = {
      {"WinUSB", false},   {"usbprint", true}, {"USBPRINT", true},  {"libusbK", false}, {"usbser", true},
      {"HidUsb", false},   {"mouhid", true},   {"unknown", false},  {"", false},        {"WUDFRd", true},
      {"usbhub3", true},   {"UsbDk", false},   {"winusb_usbprint", false},
  };
  for (const auto& [service, expected] : cases) EXPECT_EQ(needs_winusb(service), expected) << service;
}

TEST(DriverVerdict, UnknownServiceClaimsNothing) {
  DriverQueryResult r;
  EXPECT_EQ(driver_verdict(r).text, "?  Driver unknown — cannot tell whether low-level access is available");
  r.service = "";
  EXPECT_EQ(driver_verdict(r).text, "?  Driver unknown — cannot tell whether low-level access is available");
  r.service = "WinUSB";
  EXPECT_EQ(driver_verdict(r).text, "✓  WinUSB or compatible — low-level access enabled");
  r.service = "usbprint";
  r.needs_winusb = true;
  EXPECT_EQ(driver_verdict(r).text, "⚠  WinUSB driver needed — low-level access unavailable");
  EXPECT_EQ(driver_verdict(r).color, (Rgb{251, 140, 0}));
}

}  // namespace
}  // namespace varnokt
