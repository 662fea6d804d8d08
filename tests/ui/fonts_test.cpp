/*
 * Checks the font loader against the atlas that the test harness shares across tests. Every key
 * from loaded_font_keys must resolve through find_font to a font of exactly that size, each face
 * must stay distinct, and each font must hold a real glyph for every required symbol. Further
 * tests cover how text styles and emphasis map to a face and size, that the body font is ImGui's
 * default, lookups of sizes that were not loaded, an icon drawn in a headless frame, and font
 * files that cannot be loaded. Tests that read the shared atlas for glyphs first assert
 * fonts_loaded, so an atlas that failed to load stops the test instead of crashing it.
 */
#include "ui/fonts.h"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "support/imgui_harness.h"

namespace varnokt {
namespace {

using test::ImGuiHarness;

// Streamed into each assertion inside a loop, so that a failure names the face and size it was
// checking.
std::string describe(FontKey key) { return fmt::format("face {} size {}", static_cast<int>(key.face), key.size); }

TEST(Fonts, EveryFaceAndSizeIsLoadedAndFoundByItsKey) {
  ASSERT_TRUE(ImGuiHarness::fonts_loaded());
  const ImFontAtlas& atlas = ImGuiHarness::shared_atlas();
  for (const FontKey& key : loaded_font_keys()) {
    const ImFont* font = find_font(atlas, key.face, key.size);
    ASSERT_NE(font, nullptr) << describe(key);
    // Requiring the exact size rules out find_font having answered with its nearest-size fallback.
    EXPECT_EQ(font->FontSize, key.size) << describe(key);
  }
  // Faces stay apart: the bold font is not the regular one at the same size.
  EXPECT_NE(find_font(atlas, FontFace::Sans, kSmallTextSize), find_font(atlas, FontFace::SansBold, kSmallTextSize));
  EXPECT_NE(find_font(atlas, FontFace::Mono, kMonospaceTextSize),
            find_font(atlas, FontFace::MonoBold, kMonospaceTextSize));
}

TEST(Fonts, EveryRequiredSymbolHasItsOwnGlyphInEveryFont) {
  ASSERT_TRUE(ImGuiHarness::fonts_loaded());
  const ImFontAtlas& atlas = ImGuiHarness::shared_atlas();
  for (const FontKey& key : loaded_font_keys()) {
    ImFont* font = find_font(atlas, key.face, key.size);
    for (const char32_t c : required_symbols()) {
      // FindGlyphNoFallback returns null instead of the fallback glyph, so a missing symbol fails
      // here rather than passing as a placeholder; a positive AdvanceX then shows that the glyph
      // takes up width.
      const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
      ASSERT_NE(glyph, nullptr) << fmt::format("U+{:04X} in {}", static_cast<unsigned>(c), describe(key));
      EXPECT_EQ(glyph->Codepoint, static_cast<unsigned>(c));
      EXPECT_GT(glyph->AdvanceX, 0.0f);
    }
  }
}

TEST(Fonts, TheAtlasFitsAnOrdinaryTexture) {
  const ImFontAtlas& atlas = ImGuiHarness::shared_atlas();
  // Each side of the atlas texture is capped at 4096 pixels.
  EXPECT_LE(atlas.TexWidth, 4096);
  EXPECT_LE(atlas.TexHeight, 4096);
}

struct StyleCase {
  TextStyle style;
  Emphasis emphasis;
  FontFace face;
  float size;
};

std::string style_case_name(const ::testing::TestParamInfo<StyleCase>& info) {
  // Both arrays are indexed by the enum's integer value, so their order must follow the TextStyle
  // and Emphasis enumerators.
  static constexpr const char* kStyleNames[] = {"Small", "Body", "Monospace"};
  static constexpr const char* kEmphasisNames[] = {"Plain", "Strong", "Italic"};
  return std::string(kStyleNames[static_cast<int>(info.param.style)]) +
         kEmphasisNames[static_cast<int>(info.param.emphasis)];
}

class TextStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TextStyles, MapToTheirFaceAndSize) {
  ImGuiHarness gui;
  const StyleCase& c = GetParam();
  // text_font and the one-argument find_font read the current ImGui context, which is why gui is
  // constructed first.
  ImFont* font = text_font(c.style, c.emphasis);
  EXPECT_EQ(font, find_font(c.face, c.size));
  EXPECT_EQ(font->FontSize, c.size);
}

// Monospace with Italic maps to the plain Mono face, and Body has no Italic case in this table.
INSTANTIATE_TEST_SUITE_P(
    All, TextStyles,
    ::testing::Values(StyleCase{TextStyle::Small, Emphasis::None, FontFace::Sans, kSmallTextSize},
                      StyleCase{TextStyle::Small, Emphasis::Strong, FontFace::SansBold, kSmallTextSize},
                      StyleCase{TextStyle::Small, Emphasis::Italic, FontFace::SansOblique, kSmallTextSize},
                      StyleCase{TextStyle::Body, Emphasis::None, FontFace::Sans, kBodyTextSize},
                      StyleCase{TextStyle::Body, Emphasis::Strong, FontFace::SansBold, kBodyTextSize},
                      StyleCase{TextStyle::Monospace, Emphasis::None, FontFace::Mono, kMonospaceTextSize},
                      StyleCase{TextStyle::Monospace, Emphasis::Strong, FontFace::MonoBold, kMonospaceTextSize},
                      StyleCase{TextStyle::Monospace, Emphasis::Italic, FontFace::Mono, kMonospaceTextSize}),
    style_case_name);

TEST(Fonts, TheBodyFontIsImGuisDefault) {
  ImGuiHarness gui;
  ImFont* body = text_font(TextStyle::Body);
  // ImGui::GetFont is read inside a frame, where the context's default font is active.
  gui.frame([&] { EXPECT_EQ(ImGui::GetFont(), body); });
}

TEST(Fonts, AnUnloadedSizeGivesTheNearestOfTheSameFace) {
  const ImFontAtlas& atlas = ImGuiHarness::shared_atlas();
  // A request for 40 is above every MonoBold size, so it falls to kMonospaceTextSize; 29 lands on
  // the loaded Sans size 30; SansBold 16 and 15 resolve to the same font.
  EXPECT_EQ(find_font(atlas, FontFace::MonoBold, 40.0f)->FontSize, kMonospaceTextSize);
  EXPECT_EQ(find_font(atlas, FontFace::Sans, 29.0f)->FontSize, 30.0f);
  EXPECT_EQ(find_font(atlas, FontFace::SansBold, 16.0f), find_font(atlas, FontFace::SansBold, 15.0f));
}

// The drawn quad of an icon samples the icon's own glyph, not the fallback.
TEST(Fonts, AHeadlessFrameDrawsTheIconGlyph) {
  ImGuiHarness gui;
  ImFont* font = text_font(TextStyle::Small);
  const ImFontGlyph* speaker = font->FindGlyphNoFallback(0x1F50A);
  ASSERT_NE(speaker, nullptr);
  ASSERT_NE(speaker, font->FallbackGlyph);

  const auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("icons", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::PushFont(font);
    ImGui::TextUnformatted("\xF0\x9F\x94\x8A Audio");  // U+1F50A
    ImGui::PopFont();
    ImGui::End();
  };
  gui.frame(draw);  // a new window is laid out, not drawn, in its first frame
  gui.frame(draw);

  const ImDrawData* data = gui.draw_data();
  ASSERT_NE(data, nullptr);
  bool icon_drawn = false;
  bool fallback_drawn = false;
  // Each vertex's UV is compared with the top-left UV of a glyph, which shows which glyph's quad
  // was emitted.
  const ImFontGlyph* fallback = font->FallbackGlyph;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
      if (v.uv.x == speaker->U0 && v.uv.y == speaker->V0) icon_drawn = true;
      // The null check covers a font that has no fallback glyph.
      if (fallback != nullptr && v.uv.x == fallback->U0 && v.uv.y == fallback->V0) fallback_drawn = true;
    }
  }
  EXPECT_TRUE(icon_drawn);
  EXPECT_FALSE(fallback_drawn);
}

TEST(Fonts, FilesThatAreNotFontsGiveTheBuiltInFont) {
  // Only the first ten bytes are text and the rest are zero, so the data is not a font file.
  static const std::uint8_t kGarbage[64] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  FontFiles files = embedded_font_files();
  files.symbols = kGarbage;
  ImFontAtlas atlas;
  // load_fonts reports failure but still leaves a built atlas holding one font, and find_font
  // returns it for any face and size, such as SansBold 18.
  EXPECT_FALSE(load_fonts(atlas, files));
  ASSERT_EQ(atlas.Fonts.Size, 1);
  EXPECT_TRUE(atlas.IsBuilt());
  EXPECT_EQ(find_font(atlas, FontFace::SansBold, 18.0f), atlas.Fonts[0]);

  // A default FontFiles carries no font data and gives the same single built-in font.
  FontFiles empty;
  ImFontAtlas other;
  EXPECT_FALSE(load_fonts(other, empty));
  EXPECT_EQ(other.Fonts.Size, 1);
}

}  // namespace
}  // namespace varnokt
