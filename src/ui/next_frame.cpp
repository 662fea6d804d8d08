/*
 * One flag, set by want_next_frame, read and cleared by take_next_frame_wanted.
 */
#include "ui/next_frame.h"

namespace varnokt {
namespace {

bool wanted = false;

}  // namespace

void want_next_frame() { wanted = true; }

bool take_next_frame_wanted() {
  // The read and the reset together report each request once.
  const bool was = wanted;
  wanted = false;
  return was;
}

}  // namespace varnokt
