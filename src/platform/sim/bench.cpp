// The built-in bench: the devices the program shows when started on Linux.
#include "platform/sim/sim.h"

namespace varnokt::sim {

std::shared_ptr<Machine> make_bench() {
  auto m = std::make_shared<Machine>();
  m->set_call_logging(false);
  auto& root = m->add_controller(4).root_hub();
  root.attach(1, device(0x046D, 0xC077).strings3("Logitech", "USB Optical Mouse", "")
                     .config(ConfigBuilder(1, 0xA0, 50).interface(0, 0, 3, 1, 2).endpoint(0x81, 3, 4, 10))
                     .at_speed(1).named("USB Input Device"));
  return m;
}

}  // namespace varnokt::sim
