#pragma once
// Readable names of HID usages for the report-descriptor listing: the
// Generic Desktop page (some shortened) and a few Consumer-page media keys.
// The lookup goes by value alone; the usage page in force plays no part.

#include <cstdint>
#include <string>

namespace varnokt {

// The table's name, or "0x{:04X}" of the value: at least four upper-case
// digits, more when the value needs them (an extended usage with its page).
std::string usage_name(std::uint32_t usage);

}  // namespace varnokt
