#pragma once
// The HID class probe: for every HID interface entry, the report descriptor
// as hex and decoded item by item, then one GET_REPORT of input report 0.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jobs/shared_log.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// Opens the device, probes each class-0x03 entry (alternate settings
// included) and releases the device.
void probe_hid(const UsbDevice& device, const LogSink& log);

// The report descriptor length that the interface's HID descriptor (type
// 0x21, at least 9 bytes) announces, found by walking the extra bytes as a
// chain of descriptors; 512 when the chain holds none or breaks first.
std::uint16_t hid_report_descriptor_length(std::span<const std::uint8_t> extra);

// One line per short item, "    {:40} 0x{:08X} ({})". An item whose data
// would reach past the end ends the listing without a line.
std::vector<std::string> report_descriptor_lines(std::span<const std::uint8_t> descriptor);
void decode_report_descriptor(std::span<const std::uint8_t> descriptor, const LogSink& log);

// The text of one item from its type (0 main, 1 global, 2 local, 3 reserved),
// tag and zero-extended data value.
std::string report_item_text(std::uint8_t type, std::uint8_t tag, std::uint32_t value);

std::string usage_page_name(std::uint32_t page);
std::string collection_type_name(std::uint32_t value);
// "Data"/"Const", "Array"/"Var", "Abs"/"Rel" by bits 0 to 2, joined by "|".
std::string hid_main_item_flags(std::uint32_t value);

}  // namespace varnokt
