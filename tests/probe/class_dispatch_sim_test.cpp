// The deep probe runs the class probe of each class that has one, chosen by
// the device's class (interface class for a device of class 0).
#include <algorithm>

#include <gtest/gtest.h>

#include "probe/generic.h"
#include "support/class_probe_fixture.h"

namespace varnokt {
namespace {

using test::Transcript;

// One class per row: the interface class to attach, the heading the deep probe must print and the
// class probe's first line that must follow it.
struct Row {
  const char* name;
  std::uint8_t interface_class;
  const char* heading;
  const char* probe_line;
};

class ClassProbeDispatch : public test::ClassProbeTest {};

TEST_F(ClassProbeDispatch, EachClassRunsItsOwnProbe) {
  const Row rows[] = {
      {"camera", 0x06, "\n=== Class Probe: Imaging/Scanner ===", "  Imaging probe (PTP GetDeviceInfo)"},
      {"printer", 0x07, "\n=== Class Probe: Printer ===", "  Printer probe (IEEE 1284 GET_DEVICE_ID)"},
      {"disk", 0x08, "\n=== Class Probe: Mass Storage ===", "  Mass Storage probe (SCSI INQUIRY via CBW/CSW)"},
      {"reader", 0x0B, "\n=== Class Probe: Smart Card ===", "  CCID probe (Smart Card — IccPowerOn + ATR)"},
  };
  // Each row gets its own device under 0x1209, product IDs 1 to 4, with bulk endpoints 0x81 and
  // 0x02.
  std::uint16_t pid = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ++pid;
    attach(sim::device(0x1209, pid)
               .config(sim::ConfigBuilder()
                           .interface(0, 0, row.interface_class, 1, 2)
                           .endpoint(0x81, 2, 64, 0)
                           .endpoint(0x02, 2, 64, 0)));
    Transcript lines;
    ASSERT_TRUE(run_probe(0x1209, pid, [&](std::string l) { lines.push_back(std::move(l)); }));
    // Finds the class heading and checks that the very next line is that class probe's own. The
    // vendor sweep must never run for these classes.
    const auto at = std::find(lines.begin(), lines.end(), row.heading);
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), row.probe_line);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  Vendor sweep (auto-discover)"), 0);
  }
}

}  // namespace
}  // namespace varnokt
