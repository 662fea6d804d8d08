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
    // Here ImGui has applied the scroll asked for in the frame before,
    // against that frame's content and this frame's height.
    const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
    draw();
    // What ImGui scrolls over: the furthest the items reached,
    const ImGuiWindow* w = ImGui::GetCurrentWindow();
    // and the room a horizontal scrollbar takes from the view.
    const float measured = std::max(1.0f, w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y + w->ScrollbarSizes.y);
    storage->SetFloat(key, measured);
    // A scroll past the end, which ImGui clamps in the next frame to the end
    // of what was drawn now, at that frame's height. Aiming at the last item
    // instead (SetScrollHereY) stops short of a gap drawn after it, and the
    // area is then no longer at its end when the next entry comes.
    if (sticky && at_end) ImGui::SetScrollY(measured + height);
  }
  ImGui::EndChild();
}

}  // namespace varnokt
