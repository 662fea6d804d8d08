#pragma once
// The window icon: a PNG stored in the executable (cmake/icon.cmake), decoded
// into the 8-bit RGBA pixels the runner takes.

#include <cstdint>
#include <span>

#include "window/app_runner.h"

namespace varnokt {

// The 256 x 256 PNG embedded at build time.
std::span<const std::uint8_t> embedded_icon_png();

// The image as RGBA rows from the top; an empty icon (no pixels, 0 x 0) when
// the bytes are not a PNG that decodes.
WindowIcon decode_icon(std::span<const std::uint8_t> png);

}  // namespace varnokt
