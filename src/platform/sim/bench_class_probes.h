#pragma once
// What the bench's camera, smart-card reader, printers and DFU board answer
// to the class probes and the firmware reader, so that each shows something
// real when the program is started on Linux.

#include "platform/sim/sim.h"

namespace varnokt::sim {

// Gives the camera, the reader and the DFU board their protocols, lists the
// system's printers, and attaches a label printer on WinUSB at `port` of
// `hub`.
void add_class_probe_bench(Machine& m, Hub& hub, std::uint32_t port);

}  // namespace varnokt::sim
