#pragma once
// The value forms of session files and capture exports, written by hand
// because the file fixes them exactly: no formatter or JSON library prints
// floats this way.

#include <string>
#include <string_view>

namespace varnokt {

// A finite double in the shortest decimal form that reads back to it: plain
// with at least one decimal while its decimal exponent lies from -5 to 15
// ("12000000.0", "0.00001"), else scientific with a signed exponent ("1e+16",
// "2.5e-7"). The sign of -0.0 is kept.
std::string json_float_text(double value);

// The text as a JSON string: quotes around it; " and \ escaped; \b \t \n \f \r
// by letter; every other byte below 0x20 as \u00xx (lower-case hex); 0x7F,
// "/" and non-ASCII as they are. Invalid UTF-8 becomes U+FFFD first, so what
// is written always reads back.
void append_json_string(std::string& out, std::string_view text);

}  // namespace varnokt
