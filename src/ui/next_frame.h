#pragma once
// A widget with work left for the frames to come (the log panel measuring a
// long log a part per frame) asks for one more frame; the runner takes the
// request together with the repaint signal's. UI thread only.

namespace varnokt {

void want_next_frame();
// Whether a frame was asked for since the last call; clears it.
bool take_next_frame_wanted();

}  // namespace varnokt
