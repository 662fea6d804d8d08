#pragma once
// The window's fonts: DejaVu Sans (regular, bold, oblique) and DejaVu Sans
// Mono (regular, bold), each with Symbola merged in for the icons, embedded
// into the executable at build time (cmake/fonts.cmake).
//
// Dear ImGui 1.86 rasterises each size apart, so every face and size the
// drawing uses is one ImFont in the atlas. The text styles are fonts too:
// small, body and monospace, strong (the bold face) and italic (the oblique
// face).

#include <array>
#include <cstdint>
#include <span>

struct ImFont;
struct ImFontAtlas;

namespace varnokt {

enum class FontFace : std::uint8_t { Sans, SansBold, SansOblique, Mono, MonoBold };

enum class TextStyle : std::uint8_t { Small, Body, Monospace };
enum class Emphasis : std::uint8_t { None, Strong, Italic };

inline constexpr float kSmallTextSize = 12.0f;
inline constexpr float kBodyTextSize = 14.0f;
inline constexpr float kMonospaceTextSize = 13.0f;

struct FontKey {
  FontFace face;
  float size;
  friend bool operator==(const FontKey&, const FontKey&) = default;
};

// Every face and size that load_fonts puts into the atlas, the body font
// first (it is ImGui's default font). A size the drawing needs goes here.
std::span<const FontKey> loaded_font_keys();

// The font files, one entry per face plus the icon font merged into each.
struct FontFiles {
  std::span<const std::uint8_t> sans;
  std::span<const std::uint8_t> sans_bold;
  std::span<const std::uint8_t> sans_oblique;
  std::span<const std::uint8_t> mono;
  std::span<const std::uint8_t> mono_bold;
  std::span<const std::uint8_t> symbols;
};

// The files embedded into the executable.
FontFiles embedded_font_files();

// Replaces the atlas's fonts with every entry of loaded_font_keys() and
// builds it. When a file is not a font or the atlas does not build, the atlas
// holds ImGui's built-in font instead and the result is false. The bytes
// must outlive the atlas (the atlas keeps pointers into them).
bool load_fonts(ImFontAtlas& atlas, const FontFiles& files = embedded_font_files());

// The font of that face and size in the atlas; when it was not loaded, the
// nearest size of the same face, else the atlas's default font.
ImFont* find_font(const ImFontAtlas& atlas, FontFace face, float size);
// The same in the current ImGui context's atlas.
ImFont* find_font(FontFace face, float size);

// A text style. Monospace has no italic: it gives the regular face.
ImFont* text_font(TextStyle style, Emphasis emphasis = Emphasis::None);
// The proportional font at an explicit size.
ImFont* sized_font(float size, Emphasis emphasis = Emphasis::None);

// The icons and symbols the drawing uses, which must all draw as themselves
// (the class icons, the tab and button icons, arrows and signs).
std::span<const char32_t> required_symbols();

}  // namespace varnokt
