#pragma once
// JSON text that a strict parser accepts although Windows wrote it: a name
// may hold a lone UTF-16 surrogate, which ConvertTo-Json prints as a \u
// escape that the JSON grammar allows but no UTF-8 text can hold.

#include <string>
#include <string_view>

namespace varnokt {

// The text with every \u escape of an unpaired surrogate replaced by \uFFFD;
// pairs and everything else are left as they are.
std::string replace_unpaired_surrogate_escapes(std::string_view json);

}  // namespace varnokt
