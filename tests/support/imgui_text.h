#pragma once
// What a frame drew as text, for tests of the drawing: ImGui's own logging
// of every rendered label, in every window (tooltips included).

#include <functional>
#include <string>

#include <imgui.h>

namespace varnokt::test {

// Runs `draw` inside the current frame with ImGui's text log on and returns
// the logged text. Logging opens no tree node by itself. ImGui ends the log
// when a top-level window ends (a tooltip, say): what is drawn after that
// is not in the text.
std::string logged_text(const std::function<void()>& draw);

// Whether a tooltip was shown in the last frame.
bool tooltip_shown();

// A fixed window at the origin for the drawing under test.
void begin_test_window(const char* name, ImVec2 size);

}  // namespace varnokt::test
