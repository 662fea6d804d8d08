#pragma once
// CaptureList: the transfers the console has recorded, oldest first. Shared
// by the UI thread (console, Capture tab, Save Session) through a handle;
// each operation takes the lock for that one step only, and a lock never
// refuses its caller (every step leaves the list whole).

#include <memory>
#include <mutex>
#include <vector>

#include "capture/captured_transfer.h"

namespace varnokt {

// Reach the records only through the functions below.
struct CaptureList {
  mutable std::mutex mutex;
  std::vector<CapturedTransfer> records;
};

using CaptureHandle = std::shared_ptr<CaptureList>;

CaptureHandle make_capture_list();

void append_capture(CaptureList& list, CapturedTransfer record);
std::vector<CapturedTransfer> captures_snapshot(const CaptureList& list);
void clear_captures(CaptureList& list);

}  // namespace varnokt
