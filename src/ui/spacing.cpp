/*
 * Both helpers add their points on top of ImGui's item spacing, in a column or in a row.
 */
#include "ui/spacing.h"

#include <imgui.h>

namespace varnokt {

void vertical_space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points); }

void same_line_space(float points) { ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + points); }

}  // namespace varnokt
