#pragma once
// The window's dark visual style, installed once when the application is
// created.

struct ImGuiStyle;

namespace varnokt {

// Changes exactly the settings of the program's dark style; everything else
// keeps what `style` holds (ImGui's own dark default in a fresh context).
void apply_dark_style(ImGuiStyle& style);

}  // namespace varnokt
