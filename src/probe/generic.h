#pragma once
// The deep probe: a fresh lookup of the device, a text dump of all its
// descriptors, then the class probe its class calls for (class_probes.h),
// the vendor sweep for every class without one of its own. Also the two
// pieces other probes and tools share: the endpoint drain and the bulk
// endpoint pair.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jobs/shared_log.h"
#include "probe/control_probe.h"
#include "support/error.h"
#include "usb/device/usb_device.h"
#include "usb/winusb/winusb.h"

namespace varnokt {

inline constexpr std::array<ControlProbe, 12> VENDOR_SWEEP_REQUESTS{{
    {0xC0, 0x01, 0x0000, 0x0000, 64, "GET Version"},
    {0xC0, 0xBF, 0x0001, 0x0000, 8, "GET Firmware Version (Realtek pattern)"},
    {0xC0, 0x40, 0x0000, 0x0000, 64, "GET Firmware Info"},
    {0xC0, 0x05, 0x0001, 0x0000, 8, "GET Firmware Rev"},
    {0xC0, 0xFF, 0x0370, 0x0000, 4, "Realtek version query"},
    {0xC0, 0x09, 0x0000, 0x0000, 4, "Prolific GET Version"},
    {0xC0, 0x20, 0x0000, 0x0000, 4, "FTDI GET Latency"},
    {0xC0, 0x90, 0x5152, 0x0000, 128, "FTDI READ EEPROM"},
    {0xC1, 0x01, 0x0000, 0x0000, 64, "Vendor GET iface 0"},
    {0x80, 0x00, 0x0000, 0x0000, 2, "GET STATUS (device)"},
    {0x80, 0x06, 0x0100, 0x0000, 18, "GET device descriptor"},
    {0xA0, 0x01, 0x0000, 0x0000, 64, "GET Interface Status"},
}};

inline constexpr std::uint32_t kSweepTimeoutS = 3;
inline constexpr std::chrono::milliseconds kDrainReadTimeout{200};

// The job's work: run_probe, and its error as "Error: {}".
void run_deep_probe(const LogHandle& log, std::uint16_t vid, std::uint16_t pid);

// Fails only when no present device has the VID and PID; every other
// failure is a line of the transcript.
Result<void> run_probe(std::uint16_t vid, std::uint16_t pid, const LogSink& log);

// The header (VID and PID as asked) and the descriptor dump of the record.
std::vector<std::string> descriptor_dump_lines(const UsbDevice& device, std::uint16_t vid, std::uint16_t pid);
// "[1, 4, 2]"; "[]" for an empty chain.
std::string port_chain_text(const std::vector<std::uint32_t>& chain);

// The default class probe: the vendor request table, then the drain.
void vendor_sweep(const UsbDevice& device, const LogSink& log);

// One read from every endpoint whose address has bit 7 set, over every
// configuration and alternate setting, asking for 4 × wMaxPacketSize.
void drain_endpoints(const WinUsbHandle& handle, const UsbDevice& device, const LogSink& log);
// The length one drain read asks for: the whole 16-bit field, in 32 bits.
std::uint32_t drain_read_length(const EndpointInfo& endpoint);

// The (OUT, IN) bulk endpoint pair of the device's interfaces of one class:
// findings carry over from entry to entry, a later endpoint of the same
// direction replaces an earlier one, and the pair is returned after the first
// entry that completes it.
std::optional<std::pair<std::uint8_t, std::uint8_t>> find_bulk_endpoints(const UsbDevice& device,
                                                                        std::uint8_t class_code);

}  // namespace varnokt
