#pragma once
// How the log panel colours a line and which explanation follows it. The
// rules look at the line exactly as stored; the hint lookup at it trimmed.

#include <optional>
#include <string_view>

namespace varnokt {

enum class LogColor { Heading, Success, Error, Warning, Other };

LogColor log_line_color(std::string_view line);

// The teal explanation drawn under a line, if one of the hint rows matches.
std::optional<std::string_view> log_hint(std::string_view line);

// The published list of USB vendor IDs, named at the end of the vendor hint.
inline constexpr std::string_view kVendorIdListUrl = "https://www.usb.org/developers";

}  // namespace varnokt
