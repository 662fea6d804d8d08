// What the port, power and driver tools find on the built-in bench: the
// class drivers' INF files, a USB printer port, an absent device Plug and
// Play still remembers, Zadig in the Downloads folder, and pauses that take
// as long as on a real machine.
#include <thread>

#include "platform/sim/sim.h"

namespace varnokt::sim {
namespace {

struct DriverFiles {
  std::uint16_t vid, pid;
  const char* inf;
  const char* version;
};

constexpr DriverFiles kClassDrivers[] = {
    {0x046D, 0xC077, "input.inf", "10.0.22621.1"},    {0x046D, 0xC31C, "usb.inf", "10.0.22621.2506"},
    {0x03F0, 0x2B17, "usbprint.inf", "10.0.22621.1"}, {0x0781, 0x5567, "usbstor.inf", "10.0.22621.1"},
    {0x2341, 0x0043, "oem12.inf", "1.0.0.0"},         {0x0D8C, 0x0014, "wdma_usb.inf", "10.0.22621.2506"},
    {0x046D, 0x0825, "usbvideo.inf", "10.0.22621.2715"}, {0x8087, 0x0A2B, "oem34.inf", "22.150.0.6"},
    {0x2109, 0x8888, "", ""},
};

}  // namespace

void add_bench_tools(Machine& m) {
  for (const auto& d : kClassDrivers)
    if (Device* dev = m.find(d.vid, d.pid)) {
      dev->inf = d.inf;
      dev->driver_version = d.version;
    }
  m.add_printer_port("USB001");
  m.add_phantom_entry({"Prolific USB-to-Serial Comm Port (COM4)", "USB\\VID_067B&PID_2303\\5&2C3A1F&0&2", "Ports",
                       "Unknown"});
  m.add_file("C:\\Users\\tech\\Downloads\\zadig.exe");
  m.set_pause([](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); });
}

}  // namespace varnokt::sim
