#pragma once
// The Capture tab's drawing: the tool row (export, clear) and the list of
// recorded transfers, one coloured line each.

#include <string>
#include <vector>

#include "capture/capture_list.h"
#include "jobs/jobs.h"
#include "usb/classes/usb_class.h"

namespace varnokt {

// "+{:06}ms  {:10}  EP:0x{:02X}  {:>4}B  {}": the milliseconds modulo one
// million, the direction padded to ten, the length right-aligned in four,
// and the payload, cut after 32 bytes with "…".
std::string format_capture_row(const CapturedTransfer& t);
// Green for "IN" exactly, light blue otherwise.
Rgb capture_row_color(const CapturedTransfer& t);

// "Export:", the path field, "Export JSON" (a job: disabled while any job
// runs) and "Clear" (always enabled).
void draw_capture_tools(std::string& capture_path, CaptureList& captures, const LogHandle& log,
                        const BusyHandle& busy, const RepaintHandle& repaint);
// Oldest first; a placeholder line while there is none.
void draw_capture_list(const std::vector<CapturedTransfer>& records);

}  // namespace varnokt
