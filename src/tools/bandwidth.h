#pragma once
// The Bandwidth tab's figures, from the descriptors alone: per endpoint of
// every default interface setting, the service interval, the rate of one
// maximum-size payload per interval and its share of the bus.

#include <cstdint>
#include <string>
#include <vector>

#include "jobs/shared_log.h"
#include "tools/endpoint_bandwidth.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// Bits per second of the bus the device runs on; unknown (or any value
// above 4) counts as full speed.
std::uint64_t bus_capacity_bps(UsbSpeed speed);

// Bytes the endpoint may move per service interval. At high speed, bits
// 11-12 of an isochronous or interrupt endpoint's wMaxPacketSize count the
// extra transactions per microframe, so the payload is (field & 0x7FF) times
// one more than them; every other endpoint moves the whole field.
std::uint32_t bytes_per_interval(const EndpointInfo& endpoint, UsbSpeed speed);

EndpointBandwidth endpoint_bandwidth(const EndpointInfo& endpoint, UsbSpeed speed);

// Every endpoint of every interface entry with alternate setting 0, in order.
std::vector<EndpointBandwidth> bandwidth_rows(const UsbDevice& device);

// "{:.2f} Gbit/s", "Mbit/s", "Kbit/s" by size, or "{:.0f} bit/s" below 1000.
std::string rate_text(double bps);
std::string bandwidth_line(const EndpointBandwidth& row);
// The log lines of one device: its rows (or "No endpoints found") and the total.
std::vector<std::string> bandwidth_report(const UsbDevice& device);

// The job's work.
void calculate_bandwidth(std::uint16_t vid, std::uint16_t pid, const LogSink& log);

}  // namespace varnokt
