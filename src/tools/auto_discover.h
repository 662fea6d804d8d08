#pragma once
// Auto-Discover: the Puppet tab's survey of what a device answers, a sweep of
// standard, class and vendor control requests (its own table, not the
// vendor sweep's), then one read from every IN endpoint.

#include <array>
#include <cstdint>

#include "jobs/shared_log.h"
#include "probe/control_probe.h"

namespace varnokt {

inline constexpr std::array<ControlProbe, 13> DISCOVER_CONTROL_REQUESTS{{
    {0x80, 0x00, 0x0000, 0x0000, 2, "GET_STATUS (device)"},
    {0x80, 0x06, 0x0100, 0x0000, 18, "GET device descriptor"},
    {0x80, 0x06, 0x0200, 0x0000, 9, "GET config descriptor"},
    {0x80, 0x06, 0x0300, 0x0000, 4, "GET string languages"},
    {0x81, 0x00, 0x0000, 0x0000, 2, "GET_STATUS (interface 0)"},
    {0xA1, 0x00, 0x0000, 0x0000, 64, "Class GET req 0x00, iface 0"},
    {0xA1, 0x01, 0x0000, 0x0000, 64, "Class GET req 0x01, iface 0"},
    {0x81, 0x06, 0x2200, 0x0000, 256, "GET HID report descriptor"},
    {0xC0, 0x01, 0x0000, 0x0000, 64, "Vendor GET 0x01"},
    {0xC0, 0xBF, 0x0001, 0x0000, 8, "Vendor GET 0xBF (fw version pattern)"},
    {0xC0, 0x40, 0x0000, 0x0000, 64, "Vendor GET 0x40"},
    {0xC0, 0xFF, 0x0370, 0x0000, 4, "Vendor GET 0xFF (Realtek)"},
    {0xC1, 0x01, 0x0000, 0x0000, 64, "Vendor GET 0x01 (interface)"},
}};

inline constexpr std::uint32_t kDiscoverTimeoutS = 3;

// The job's work. A missing device and an open failure are its only lines
// then; otherwise the sweep with its hit count (0 included) and the drain.
void auto_discover(std::uint16_t vid, std::uint16_t pid, const LogSink& log);

}  // namespace varnokt
