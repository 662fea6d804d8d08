#pragma once
// Spaces inside the layouts. ImGui already puts its item spacing between two
// items; a space of N points sits on top of it, in a column and in a row
// alike, so that the gaps keep their proportions whatever the style's
// spacing is.

namespace varnokt {

// A space of `points` below the last item of a column. It places no item:
// at the very end of a window or group, use widgets.h's space() instead.
void vertical_space(float points);

// Puts the next item on the current row, `points` further than the item
// spacing would.
void same_line_space(float points);

}  // namespace varnokt
