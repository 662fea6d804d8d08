// The bench's device for the transfer console: a vendor device on WinUSB
// whose every answer shows one way a console command can end.
//   ctrl C0 01 0 0    8 bytes, fewer than the 64 asked
//   ctrl C0 02 0 0    2 bytes
//   ctrl C0 03 0 0    accepted, no data
//   ctrl 40 01 1 0 n  accepted OUT request (the data stage is kept)
//   other requests    stall
//   bulk-in 81 n      a queue: 4 bytes, a zero-length packet, 100 bytes
//                     (a shorter read leaves the rest); then what was
//                     written to 02, echoed back; then silence (time-out)
//   bulk-in 83 n      stalls
//   bulk-out 04 ...   the driver reports 4096 bytes, whatever was sent
//   85 / 05           no such pipe (ERROR_INVALID_PARAMETER)
#include "platform/sim/sim.h"

namespace varnokt::sim {
namespace {

Device console_bench_device() {
  Device d = device(0x1209, 0xC0DE)
                 .release(0x0102)
                 .cls(0xFF, 0x00, 0x00)
                 .strings3("Kelvandor", "Console Bench", "CB-0001")
                 .config(ConfigBuilder(1, 0x80, 50)
                             .interface(0, 0, 0xFF, 0, 0)
                             .endpoint(0x81, 2, 512, 0)
                             .endpoint(0x02, 2, 512, 0)
                             .endpoint(0x83, 3, 8, 10)
                             .endpoint(0x04, 2, 512, 0))
                 .at_speed(2)
                 .named("Console Bench");
  auto& w = d.winusb;
  w.control_replies[{0xC0, 0x01, 0x0000, 0x0000}] = {0x56, 0x4B, 0x01, 0x02, 0x00, 0x00, 0x10, 0x20};
  w.control_replies[{0xC0, 0x02, 0x0000, 0x0000}] = {0x12, 0x34};
  w.control_replies[{0xC0, 0x03, 0x0000, 0x0000}] = {};
  w.control_accepts.insert({0x40, 0x01, 0x0001, 0x0000});
  Bytes long_packet(100);
  for (std::size_t i = 0; i < long_packet.size(); ++i) long_packet[i] = static_cast<std::uint8_t>(i);
  w.in_queues[0x81] = {{0xDE, 0xAD, 0xBE, 0xEF}, {}, long_packet};
  w.on_write = [](Device& self, std::uint8_t pipe, const Bytes& data) {
    if (pipe == 0x02) self.winusb.in_queues[0x81].push_back(data);
  };
  w.stalled.insert(0x83);
  w.lie_written[0x04] = 4096;
  return d;
}

}  // namespace

Device& attach_console_bench(Machine& m, Hub& hub, std::uint32_t port) {
  Device& d = hub.attach(port, console_bench_device());
  for (auto [on, pipe] : {std::pair{FaultOn::ReadPipe, 0x85}, std::pair{FaultOn::WritePipe, 0x05}})
    m.inject({.on = on, .target_contains = "vid_1209&pid_c0de", .port = pipe, .error = platform::kErrorInvalidParameter});
  return d;
}

}  // namespace varnokt::sim
