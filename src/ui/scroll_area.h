#pragma once
// A vertical scroll area that shrinks to its content (as measured in the
// frame before) up to a greatest height, and that can stick to its bottom:
// while it was scrolled to the end, new entries at the bottom stay in view.

#include <functional>

namespace varnokt {

// `sideways`: wide content scrolls horizontally rather than being cut.
void fitted_scroll_area(const char* id, float max_height, bool sticky, const std::function<void()>& draw,
                        bool sideways = false);

}  // namespace varnokt
