#pragma once
// Drawing of one explained key and value pair (see field_explanations.h),
// and the hover text that the Tree tab uses for its explanations.

#include <string_view>

namespace varnokt {

// A small grey key label that shows its explanation on hover (known keys
// only), then a monospace value label. Inside a table the two labels fill
// the next two cells and the caller starts the next row; elsewhere they
// share a line.
void explain_field(std::string_view key, std::string_view value);

// While the last item is hovered, shows `text` as a small, wrapped tooltip.
void explanation_tooltip(std::string_view text);

}  // namespace varnokt
