#pragma once
// Plain-English explanations of the keys of the Tree tab's summary and
// configuration grids, shown when the user hovers a key.

#include <optional>
#include <string_view>

namespace varnokt {

// The explanation of a known key, compared whole and exactly ("Bus/Addr");
// any other key has none.
std::optional<std::string_view> field_explanation(std::string_view key);

}  // namespace varnokt
