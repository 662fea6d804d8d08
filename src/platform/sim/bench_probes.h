#pragma once
// What the bench's devices answer to the deep probe, Auto-Discover and the
// bandwidth figures, so that each shows something real when the program is
// started on Linux.

#include "platform/sim/sim.h"

namespace varnokt::sim {

// Gives the keyboard and the 1234:5678 vendor device their replies, and
// attaches a vendor device of unknown speed at `port` of `hub`.
void add_probe_bench(Machine& m, Hub& hub, std::uint32_t port);

}  // namespace varnokt::sim
