#include "ui/scroll_area.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

namespace varnokt {

void fitted_scroll_area(const char* id, float max_height, bool sticky, const std::function<void()>& draw,
                        bool sideways) {
  // The content's height is kept in the parent window's storage from one
  // frame to the next; ImGui 1.86 cannot size a child to its content.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  ImGui::PushID(id);
  const ImGuiID key = ImGui::GetID("content height");
  ImGui::PopID();
  const float content = storage->GetFloat(key, max_height);
  const float height = std::max(1.0f, std::min(content, max_height));
  const ImGuiWindowFlags flags = sideways ? ImGuiWindowFlags_HorizontalScrollbar : 0;
  if (ImGui::BeginChild(id, ImVec2(0.0f, height), false, flags)) {
    const bool at_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
    draw();
    // What ImGui scrolls over: the furthest the items reached,
    const ImGuiWindow* w = ImGui::GetCurrentWindow();
    // and the room a horizontal scrollbar takes from the view.
    storage->SetFloat(key, std::max(1.0f, w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y + w->ScrollbarSizes.y));
    if (sticky && at_bottom) ImGui::SetScrollHereY(1.0f);
  }
  ImGui::EndChild();
}

}  // namespace varnokt
