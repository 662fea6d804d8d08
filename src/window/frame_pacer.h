#pragma once
// How the runners' loop paces its frames (both runners share it).

#include <cstdint>

struct ImDrawData;

namespace varnokt {

// ImGui settles hover and click state a frame late, and applies a scroll or
// a size asked for in one frame only in the next: the frame that handles a
// click, or that shows a job's last lines, is drawn before their result
// shows. So every event handled and every repaint request is followed by a
// few frames, and then by more for as long as each frame still differs from
// the one before it (the layout has not settled), up to a cap, so that an
// animation cannot keep the loop awake by itself.
inline constexpr int kFramesAfterWake = 3;
inline constexpr int kMaxSettleFrames = 60;
// While a text field has focus the loop wakes this often, for the caret.
inline constexpr double kCaretWakeSeconds = 0.53;

enum class WaitMode { Poll, Wait, WaitWithTimeout };

struct FramePacer {
  int frames_left = kFramesAfterWake;
  int settle_left = kMaxSettleFrames;  // frames still allowed while the picture changes
  std::uint64_t last_digest = 0;
  bool changed = true;  // the last frame drawn differs from the one before it
};

// How to take events before the next frame: poll while frames are owed or a
// repaint was asked for, else sleep (with a time-out while text is edited).
WaitMode next_wait(FramePacer& pacer, bool repaint_requested, bool editing_text);
// After the events were taken the way `how` said: a sleep that ended, or an
// input or window event handled by a poll, owes the frames that follow it
// again, the one about to be drawn being the first.
void events_taken(FramePacer& pacer, WaitMode how, bool event_handled);
// After a frame was rendered, with draw_data_digest of it.
void frame_drawn(FramePacer& pacer, std::uint64_t digest);

// A hash of what a frame draws: every draw list's vertices and indices, and
// each command's clip rectangle, texture and ranges. Two frames with the same
// digest put the same picture on screen.
std::uint64_t draw_data_digest(const ImDrawData& data);

}  // namespace varnokt
