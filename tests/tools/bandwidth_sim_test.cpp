// The Bandwidth job over devices at every speed the hub driver can report,
// and over one it never reached.
#include "tools/bandwidth.h"

#include <gtest/gtest.h>

#include "support/probe_devices.h"

namespace varnokt {
namespace {

using Lines = std::vector<std::string>;

class CalculateBandwidth : public test::ProbeSimTest {
 protected:
  Lines run(std::uint16_t vid, std::uint16_t pid) {
    calculate_bandwidth(vid, pid, sink());
    return lines;
  }
};

// Interface 0 has two settings. Setting 0 holds an interrupt IN and a bulk OUT endpoint; setting 1
// holds one isochronous endpoint, which the expected lines leave out.
sim::Device at(std::uint16_t pid, std::uint8_t speed_byte) {
  return sim::device(0x1209, pid)
      .config(sim::ConfigBuilder()
                  .interface(0, 0, 0xFF, 0, 0).endpoint(0x81, 3, 64, 4).endpoint(0x02, 2, 512, 0)
                  .interface(0, 1, 0xFF, 0, 0).endpoint(0x83, 1, 1024, 1))
      .at_speed(speed_byte);
}

// Bytes 0, 1 and 7 take interval 4 as 4 ms and bulk packets per 1 ms frame. Bytes 2 to 4 take it
// as 2^3 × 125 = 1000 µs and bulk per 125 µs. Shares then follow the bus: 128 Kbit/s is 8.533% of
// 1.5 Mbit/s at byte 0 and 1.067% of 12 Mbit/s at byte 1.
TEST_F(CalculateBandwidth, EverySpeedTheHubDriverReports) {
  const struct Case {
    std::uint8_t speed_byte;
    Lines lines;
  } cases[] = {
      {0,
       {"EP 0x81  [IN Interrupt ]  MaxPkt   64B  128.00 Kbit/s  8.533%  Polled every 4000µs",
        "EP 0x02  [OUT Bulk      ]  MaxPkt  512B  4.10 Mbit/s  273.067%  Best-effort, no guarantee",
        "\nTotal theoretical bus utilization: 281.600%"}},
      {1,
       {"EP 0x81  [IN Interrupt ]  MaxPkt   64B  128.00 Kbit/s  1.067%  Polled every 4000µs",
        "EP 0x02  [OUT Bulk      ]  MaxPkt  512B  4.10 Mbit/s  34.133%  Best-effort, no guarantee",
        "\nTotal theoretical bus utilization: 35.200%"}},
      {2,
       {"EP 0x81  [IN Interrupt ]  MaxPkt   64B  512.00 Kbit/s  0.107%  Polled every 1000µs",
        "EP 0x02  [OUT Bulk      ]  MaxPkt  512B  32.77 Mbit/s  6.827%  Best-effort, no guarantee",
        "\nTotal theoretical bus utilization: 6.933%"}},
      {3,
       {"EP 0x81  [IN Interrupt ]  MaxPkt   64B  512.00 Kbit/s  0.010%  Polled every 1000µs",
        "EP 0x02  [OUT Bulk      ]  MaxPkt  512B  32.77 Mbit/s  0.655%  Best-effort, no guarantee",
        "\nTotal theoretical bus utilization: 0.666%"}},
      {4,
       {"EP 0x81  [IN Interrupt ]  MaxPkt   64B  512.00 Kbit/s  0.005%  Polled every 1000µs",
        "EP 0x02  [OUT Bulk      ]  MaxPkt  512B  32.77 Mbit/s  0.328%  Best-effort, no guarantee",
        "\nTotal theoretical bus utilization: 0.333%"}},
      {7,  // above 4: unknown, measured as full speed
       {"EP 0x81  [IN Interrupt ]  MaxPkt   64B  128.00 Kbit/s  1.067%  Polled every 4000µs",
        "EP 0x02  [OUT Bulk      ]  MaxPkt  512B  4.10 Mbit/s  34.133%  Best-effort, no guarantee",
        "\nTotal theoretical bus utilization: 35.200%"}},
  };
  // Each case gets its own PID so each run looks up the device attached for it.
  std::uint16_t pid = 0x0100;
  for (const auto& c : cases) {
    root->attach(1, at(pid, c.speed_byte));
    EXPECT_EQ(run(0x1209, pid), c.lines) << int(c.speed_byte);
    ++pid;
  }
  EXPECT_EQ(machine->count_calls("WinUsb_Initialize"), 0u);  // nothing is sent to the device
}

TEST_F(CalculateBandwidth, ADeviceTheHubWalkDidNotReachHasNoEndpoints) {
  // The device exists only as a PnP entry, with no descriptors from the hub walk, so the report
  // lists no endpoints but still prints a 0.000% total.
  machine->add_pnp_entry({"Card Reader", "USB\\VID_0BDA&PID_0129\\2010", "USB", "OK"});
  EXPECT_EQ(run(0x0BDA, 0x0129), (Lines{"No endpoints found", "\nTotal theoretical bus utilization: 0.000%"}));
}

TEST_F(CalculateBandwidth, AMissingDeviceIsOneLineWithoutErrorPrefix) {
  // This not-found line carries no "Error:" prefix, unlike the one Auto-Discover prints.
  EXPECT_EQ(run(0x0BDA, 0x0129), (Lines{"Device 0BDA:0129 not found"}));
}

}  // namespace
}  // namespace varnokt
