/*
 * Sends a table of control IN requests one at a time, logs each reply that counts as a hit, and
 * returns how many hits there were.
 */
#include "probe/control_probe.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/hex.h"

namespace varnokt {

bool is_hit(const Result<Bytes>& reply) {
  // A failed Result is never dereferenced, and an empty reply is not a hit because any_of over no
  // bytes is false.
  return reply && std::ranges::any_of(*reply, [](std::uint8_t b) { return b != 0; });
}

std::string control_hit_line(std::string_view name, const Bytes& reply) {
  return fmt::format("  [HIT] {}: {} bytes — {}", name, reply.size(), hex_lower(reply));
}

std::size_t sweep_control_requests(const WinUsbHandle& handle, std::span<const ControlProbe> rows,
                                   std::uint32_t timeout_s, const LogSink& log) {
  std::size_t hits = 0;
  for (const ControlProbe& row : rows) {
    const Result<Bytes> reply =
        control_transfer(handle, row.bmRequestType, row.bRequest, row.wValue, row.wIndex, row.wLength, timeout_s);
    // Failures are skipped here, before the *reply dereference below.
    if (!is_hit(reply)) continue;
    log(control_hit_line(row.name, *reply));
    ++hits;
  }
  return hits;
}

}  // namespace varnokt
