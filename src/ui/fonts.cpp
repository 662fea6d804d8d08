#include "ui/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

extern "C" {
// cmake/fonts.cmake: the .incbin'd files and their byte counts.
extern const unsigned char varnokt_font_sans[];
extern const std::uint64_t varnokt_font_sans_size;
extern const unsigned char varnokt_font_sans_bold[];
extern const std::uint64_t varnokt_font_sans_bold_size;
extern const unsigned char varnokt_font_sans_oblique[];
extern const std::uint64_t varnokt_font_sans_oblique_size;
extern const unsigned char varnokt_font_mono[];
extern const std::uint64_t varnokt_font_mono_size;
extern const unsigned char varnokt_font_mono_bold[];
extern const std::uint64_t varnokt_font_mono_bold_size;
extern const unsigned char varnokt_font_symbols[];
extern const std::uint64_t varnokt_font_symbols_size;
}

namespace varnokt {
namespace {

static_assert(sizeof(ImWchar) == 4, "Dear ImGui must be built with IMGUI_USE_WCHAR32");

// Body first: the atlas's first font is ImGui's default.
constexpr FontKey kFontKeys[] = {
    {FontFace::Sans, kBodyTextSize},
    {FontFace::Sans, kSmallTextSize},
    {FontFace::Sans, 11.0f},
    {FontFace::Sans, 13.0f},
    {FontFace::Sans, 16.0f},
    {FontFace::Sans, 18.0f},
    {FontFace::Sans, 30.0f},
    {FontFace::SansBold, kSmallTextSize},
    {FontFace::SansBold, kBodyTextSize},
    {FontFace::SansBold, 15.0f},
    {FontFace::SansBold, 18.0f},
    {FontFace::SansOblique, kSmallTextSize},
    {FontFace::Mono, kMonospaceTextSize},
    {FontFace::Mono, 14.0f},
    {FontFace::MonoBold, kMonospaceTextSize},
};

// Every non-ASCII character the window draws from its own texts.
constexpr char32_t kRequiredSymbols[] = {
    U'µ', U'·', U'×', U'÷', U'—', U'…', U'←', U'→', U'⇔', U'−', U'≤', U'≥', U'⊕', U'⊞',
    U'▶', U'▸', U'◈', U'○', U'⚙', U'⚠', U'⚡', U'✓', U'⟳', U'⬡',
    U'\U0001F333', U'\U0001F3AE', U'\U0001F4A1', U'\U0001F4B3', U'\U0001F4BE', U'\U0001F4BF',
    U'\U0001F4CA', U'\U0001F4CB', U'\U0001F4DD', U'\U0001F4E1', U'\U0001F4F7', U'\U0001F4F9',
    U'\U0001F50A', U'\U0001F50C', U'\U0001F50D', U'\U0001F514', U'\U0001F527', U'\U0001F52C',
    U'\U0001F5A5', U'\U0001F5A8', U'\U0001F5B1', U'\uFFFD',
};

// Required symbols as glyph ranges of one character each, either those in
// the Basic Multilingual Plane or the pictographs above it. Ends with 0.
constexpr auto symbol_ranges(bool pictographs) {
  std::array<ImWchar, 2 * std::size(kRequiredSymbols) + 1> ranges{};
  std::size_t i = 0;
  for (const char32_t c : kRequiredSymbols) {
    if ((c > 0xFFFF) != pictographs) continue;
    ranges[i++] = static_cast<ImWchar>(c);
    ranges[i++] = static_cast<ImWchar>(c);
  }
  return ranges;
}
constexpr auto kSymbolRanges = symbol_ranges(false);
constexpr auto kPictographRanges = symbol_ranges(true);

// Symbola's pictographs are drawn small for their line height; they are
// rasterised larger and moved down a little to sit on the text's line.
constexpr float kPictographScale = 1.25f;
constexpr float kPictographDrop = 0.1f;

// Blocks (pairs, no closing 0) followed by every required symbol.
template <std::size_t N>
constexpr auto with_symbols(const ImWchar (&blocks)[N]) {
  std::array<ImWchar, N + 4 * std::size(kRequiredSymbols) + 1> ranges{};
  std::size_t i = 0;
  for (const ImWchar c : blocks) ranges[i++] = c;
  for (const auto* part : {&kSymbolRanges, &kPictographRanges}) {
    for (const ImWchar c : *part) {
      if (c == 0) break;
      ranges[i++] = c;
    }
  }
  return ranges;
}

// Text from devices and files: the blocks such text plausibly uses, kept
// small because every font size rasterises all of them (anything else draws
// as U+FFFD). The icon size carries ASCII and the symbols only.
constexpr ImWchar kTextBlocks[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x0370, 0x03FF,  // Greek
    0x0400, 0x045F,  // Cyrillic (basic)
    0x2010, 0x205E,  // General Punctuation
    0x20AC, 0x20AC,  // euro sign
    0x2122, 0x2122,  // trade mark sign
    0x2190, 0x21FF,  // Arrows
};
constexpr ImWchar kIconBlocks[] = {0x0020, 0x007E};
constexpr auto kTextRanges = with_symbols(kTextBlocks);
constexpr auto kIconRanges = with_symbols(kIconBlocks);

// Above this size a font is for icons only.
constexpr float kLargestTextSize = 18.0f;

std::string_view face_name(FontFace face) {
  switch (face) {
    case FontFace::Sans: return "sans";
    case FontFace::SansBold: return "sans-bold";
    case FontFace::SansOblique: return "sans-oblique";
    case FontFace::Mono: return "mono";
    case FontFace::MonoBold: return "mono-bold";
  }
  return "?";
}

// The name a loaded font carries in its ImFontConfig, by which it is found.
void write_font_name(char (&out)[40], FontKey key) {
  auto result = fmt::format_to_n(out, sizeof(out) - 1, "{} {:.1f}", face_name(key.face), key.size);
  *result.out = '\0';
}

bool same_font_name(const ImFont& font, FontKey key) {
  if (font.ConfigData == nullptr) return false;
  char name[40];
  write_font_name(name, key);
  return std::strcmp(font.ConfigData->Name, name) == 0;
}

std::span<const std::uint8_t> file_of(const FontFiles& files, FontFace face) {
  switch (face) {
    case FontFace::Sans: return files.sans;
    case FontFace::SansBold: return files.sans_bold;
    case FontFace::SansOblique: return files.sans_oblique;
    case FontFace::Mono: return files.mono;
    case FontFace::MonoBold: return files.mono_bold;
  }
  return {};
}

// An sfnt header: TrueType, OpenType/CFF or a collection. Checked before the
// bytes reach ImGui, which asserts on anything else.
bool looks_like_font(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12) return false;
  static constexpr std::uint8_t kTags[][4] = {{0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}};
  return std::ranges::any_of(kTags, [&](const auto& tag) { return std::memcmp(bytes.data(), tag, 4) == 0; });
}

bool fits_int(std::span<const std::uint8_t> bytes) {
  return bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

void add_font(ImFontAtlas& atlas, std::span<const std::uint8_t> bytes, float size, const ImWchar* ranges,
              const ImFontConfig& base) {
  ImFontConfig cfg = base;
  // Added as owned so that ImGui does not copy the file for every size (it
  // copies data it does not own), then marked as not owned so that it never
  // frees our static bytes. ImGui takes a non-const pointer but only reads.
  cfg.FontDataOwnedByAtlas = true;
  atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), size, &cfg,
                             ranges);
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
}

void load_builtin_font(ImFontAtlas& atlas) {
  atlas.Clear();
  atlas.AddFontDefault();
  atlas.Build();
}

std::span<const std::uint8_t> embedded(const unsigned char* data, std::uint64_t size) {
  return {data, static_cast<std::size_t>(size)};
}

ImFontAtlas* current_atlas() {
  if (ImGui::GetCurrentContext() == nullptr) return nullptr;
  return ImGui::GetIO().Fonts;
}

FontFace face_of(TextStyle style, Emphasis emphasis) {
  if (style == TextStyle::Monospace) return emphasis == Emphasis::Strong ? FontFace::MonoBold : FontFace::Mono;
  switch (emphasis) {
    case Emphasis::None: return FontFace::Sans;
    case Emphasis::Strong: return FontFace::SansBold;
    case Emphasis::Italic: return FontFace::SansOblique;
  }
  return FontFace::Sans;
}

float size_of(TextStyle style) {
  switch (style) {
    case TextStyle::Small: return kSmallTextSize;
    case TextStyle::Body: return kBodyTextSize;
    case TextStyle::Monospace: return kMonospaceTextSize;
  }
  return kBodyTextSize;
}

}  // namespace

std::span<const FontKey> loaded_font_keys() { return kFontKeys; }

std::span<const char32_t> required_symbols() { return kRequiredSymbols; }

FontFiles embedded_font_files() {
  return FontFiles{
      .sans = embedded(varnokt_font_sans, varnokt_font_sans_size),
      .sans_bold = embedded(varnokt_font_sans_bold, varnokt_font_sans_bold_size),
      .sans_oblique = embedded(varnokt_font_sans_oblique, varnokt_font_sans_oblique_size),
      .mono = embedded(varnokt_font_mono, varnokt_font_mono_size),
      .mono_bold = embedded(varnokt_font_mono_bold, varnokt_font_mono_bold_size),
      .symbols = embedded(varnokt_font_symbols, varnokt_font_symbols_size),
  };
}

bool load_fonts(ImFontAtlas& atlas, const FontFiles& files) {
  const std::span<const std::uint8_t> all[] = {files.sans, files.sans_bold, files.sans_oblique,
                                               files.mono, files.mono_bold, files.symbols};
  if (!std::ranges::all_of(all, [](auto bytes) { return looks_like_font(bytes) && fits_int(bytes); })) {
    load_builtin_font(atlas);
    return false;
  }

  atlas.Clear();
  for (const FontKey& key : kFontKeys) {
    const ImWchar* ranges = key.size > kLargestTextSize ? kIconRanges.data() : kTextRanges.data();
    ImFontConfig text;
    text.OversampleH = 2;
    write_font_name(text.Name, key);
    add_font(atlas, file_of(files, key.face), key.size, ranges, text);

    // Symbola fills in whatever the face lacks; it never replaces a glyph.
    ImFontConfig symbols;
    symbols.MergeMode = true;
    symbols.OversampleH = 1;
    add_font(atlas, files.symbols, key.size, kSymbolRanges.data(), symbols);
    ImFontConfig pictographs = symbols;
    pictographs.GlyphOffset.y = std::round(key.size * kPictographDrop);
    add_font(atlas, files.symbols, key.size * kPictographScale, kPictographRanges.data(), pictographs);
  }
  if (!atlas.Build()) {
    load_builtin_font(atlas);
    return false;
  }
  return true;
}

ImFont* find_font(const ImFontAtlas& atlas, FontFace face, float size) {
  // load_fonts adds the fonts in the order of kFontKeys: the key's index is
  // the font's, which its name confirms (it does not after a fallback).
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < std::size(kFontKeys); ++i) {
    if (kFontKeys[i].face != face) continue;
    if (!best || std::fabs(kFontKeys[i].size - size) < std::fabs(kFontKeys[*best].size - size)) best = i;
  }
  if (best && *best < static_cast<std::size_t>(atlas.Fonts.Size)) {
    ImFont* font = atlas.Fonts[static_cast<int>(*best)];
    if (same_font_name(*font, kFontKeys[*best])) return font;
  }
  return atlas.Fonts.empty() ? nullptr : atlas.Fonts[0];
}

ImFont* find_font(FontFace face, float size) {
  const ImFontAtlas* atlas = current_atlas();
  return atlas == nullptr ? nullptr : find_font(*atlas, face, size);
}

ImFont* text_font(TextStyle style, Emphasis emphasis) { return find_font(face_of(style, emphasis), size_of(style)); }

ImFont* sized_font(float size, Emphasis emphasis) { return find_font(face_of(TextStyle::Body, emphasis), size); }

}  // namespace varnokt
