#include "support/imgui_text.h"

#include <imgui_internal.h>

namespace varnokt::test {

std::string logged_text(const std::function<void()>& draw) {
  // Logged to the clipboard, which ImGui hands over whenever it ends the
  // log, also when a window's End does so before we could read a buffer.
  ImGuiIO& io = ImGui::GetIO();
  const auto saved_fn = io.SetClipboardTextFn;
  void* const saved_data = io.ClipboardUserData;
  std::string text;
  io.ClipboardUserData = &text;
  io.SetClipboardTextFn = [](void* data, const char* t) { *static_cast<std::string*>(data) += t; };
  ImGui::LogToClipboard(0);  // depth 0: the log forces no section open
  draw();
  ImGui::LogFinish();
  io.SetClipboardTextFn = saved_fn;
  io.ClipboardUserData = saved_data;
  return text;
}

bool tooltip_shown() {
  const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
  return w != nullptr && w->Active;
}

void begin_test_window(const char* name, ImVec2 size) {
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(size);
  ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
}

}  // namespace varnokt::test
