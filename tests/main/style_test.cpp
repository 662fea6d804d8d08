/*
 * Checks that apply_dark_style sets a fixed table of colours, the item spacing, the frame padding
 * and the window border size of an ImGuiStyle, and nothing else. One parameterized test runs for
 * each kColors row and is named by that row's name field. Another test checks the spacing values.
 * The last test copies every expected change back to its default, then compares the two styles
 * colour by colour and byte for byte.
 */
#include "main/style.h"

#include <cstring>
#include <new>

#include <gtest/gtest.h>
#include <imgui.h>

namespace varnokt {
namespace {

struct ColorCase {
  const char* name;
  ImGuiCol index;
  ImU32 expected;
};

// Fixes alpha at 255. The translucent TextSelectedBg and FrameBgActive rows pass all four channels
// to IM_COL32 instead.
constexpr ImU32 opaque(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

const ColorCase kColors[] = {
    {"Text", ImGuiCol_Text, opaque(236, 239, 241)},
    {"WindowBg", ImGuiCol_WindowBg, opaque(18, 26, 36)},
    {"PopupBg", ImGuiCol_PopupBg, opaque(18, 26, 36)},
    {"Border", ImGuiCol_Border, opaque(45, 65, 90)},
    {"TableRowBgAlt", ImGuiCol_TableRowBgAlt, opaque(30, 42, 58)},
    {"ScrollbarBg", ImGuiCol_ScrollbarBg, opaque(13, 20, 30)},
    {"TextSelectedBg", ImGuiCol_TextSelectedBg, IM_COL32(30, 136, 229, 102)},
    {"Separator", ImGuiCol_Separator, opaque(45, 65, 90)},
    {"FrameBg", ImGuiCol_FrameBg, opaque(30, 42, 58)},
    {"FrameBgHovered", ImGuiCol_FrameBgHovered, opaque(35, 48, 66)},
    {"FrameBgActive", ImGuiCol_FrameBgActive, IM_COL32(30, 136, 229, 128)},
};

// A style as a fresh ImGui context has it, in zeroed storage so that the
// whole record can be compared byte for byte.
struct ZeroedStyle {
  alignas(ImGuiStyle) unsigned char bytes[sizeof(ImGuiStyle)];
  ImGuiStyle* style;
  ZeroedStyle() {
    // Zeroing before the placement new gives both records the same padding bytes, so the memcmp
    // below can only differ in real fields.
    std::memset(bytes, 0, sizeof bytes);
    style = new (bytes) ImGuiStyle();
  }
};

class DarkStyleColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(DarkStyleColor, IsSet) {
  ImGuiStyle style;
  apply_dark_style(style);
  // Packing to 8-bit channels compares the colour at the precision of the table, not as exact
  // floats.
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[GetParam().index]), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Colors, DarkStyleColor, ::testing::ValuesIn(kColors),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DarkStyle, SetsTheSpacingsAndTheWindowOutline) {
  ImGuiStyle style;
  // Starts from 0 so that the 1.0 checked below proves the call sets it.
  style.WindowBorderSize = 0.0f;
  apply_dark_style(style);
  EXPECT_EQ(style.ItemSpacing.x, 6.0f);
  EXPECT_EQ(style.ItemSpacing.y, 4.0f);
  EXPECT_EQ(style.FramePadding.x, 10.0f);
  EXPECT_EQ(style.FramePadding.y, 5.0f);
  EXPECT_EQ(style.WindowBorderSize, 1.0f);
}

// Every setting outside the table keeps ImGui's dark default, plain buttons
// included.
TEST(DarkStyle, ChangesNothingElse) {
  ZeroedStyle defaults;
  ZeroedStyle dark;
  apply_dark_style(*dark.style);
  // Once every expected change is undone, any remaining difference is a setting the style changed
  // outside the table.
  for (const ColorCase& c : kColors) dark.style->Colors[c.index] = defaults.style->Colors[c.index];
  dark.style->ItemSpacing = defaults.style->ItemSpacing;
  dark.style->FramePadding = defaults.style->FramePadding;
  dark.style->WindowBorderSize = defaults.style->WindowBorderSize;
  for (int i = 0; i < ImGuiCol_COUNT; ++i) {
    const ImVec4& a = dark.style->Colors[i];
    const ImVec4& b = defaults.style->Colors[i];
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << ImGui::GetStyleColorName(i);
  }
  EXPECT_EQ(std::memcmp(dark.bytes, defaults.bytes, sizeof(ImGuiStyle)), 0);
}

}  // namespace
}  // namespace varnokt
