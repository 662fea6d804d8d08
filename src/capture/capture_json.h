#pragma once
// The capture export as JSON text; the session file writes its transfers
// the same way, one level deeper.

#include <span>
#include <string>

#include "capture/captured_transfer.h"
#include "support/json_writer.h"

namespace varnokt {

// One transfer as an array element: both files share it.
void write_captured_transfer(PrettyWriter& w, const CapturedTransfer& t);

// One pretty-printed array; no transfers is the two bytes "[]".
std::string captures_to_json(std::span<const CapturedTransfer> transfers);

}  // namespace varnokt
