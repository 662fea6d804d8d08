/*
 * Provides the PNG embedded by the build as a byte span and decodes PNG bytes into an RGBA
 * WindowIcon with stb_image, which is compiled here for PNG only and without stdio. Empty,
 * oversized or undecodable input gives an empty icon.
 */
#include "window/window_icon.h"

#include <climits>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

extern "C" {
// cmake/icon.cmake: the .incbin'd PNG and its byte count.
extern const unsigned char varnokt_icon_png[];
extern const std::uint64_t varnokt_icon_png_size;
}

namespace varnokt {

std::span<const std::uint8_t> embedded_icon_png() {
  return {varnokt_icon_png, static_cast<std::size_t>(varnokt_icon_png_size)};
}

WindowIcon decode_icon(std::span<const std::uint8_t> png) {
  // stb_image takes the length as an int, so a larger input is refused instead of being cut short.
  if (png.empty() || png.size() > static_cast<std::size_t>(INT_MAX)) return {};
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, STBI_rgb_alpha);
  if (pixels == nullptr) return {};
  WindowIcon icon;
  icon.width = width;
  icon.height = height;
  // STBI_rgb_alpha forces four bytes per pixel whatever the file stores, so a 3x2 image gives 24
  // bytes.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  icon.rgba.assign(pixels, pixels + count);
  stbi_image_free(pixels);
  return icon;
}

}  // namespace varnokt
