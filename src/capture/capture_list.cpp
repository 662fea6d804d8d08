/*
 * Locked operations on the shared capture list: each function holds the list's mutex for its one
 * step.
 */
#include "capture/capture_list.h"

#include <utility>

namespace varnokt {

CaptureHandle make_capture_list() { return std::make_shared<CaptureList>(); }

void append_capture(CaptureList& list, CapturedTransfer record) {
  std::lock_guard lock(list.mutex);
  list.records.push_back(std::move(record));
}

std::vector<CapturedTransfer> captures_snapshot(const CaptureList& list) {
  std::lock_guard lock(list.mutex);
  // Returns a copy made under the lock, so the caller can walk it after the lock is released while
  // other threads append or clear.
  return list.records;
}

void clear_captures(CaptureList& list) {
  std::lock_guard lock(list.mutex);
  list.records.clear();
}

}  // namespace varnokt
