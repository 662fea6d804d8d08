#pragma once
// Headless Dear ImGui for tests: a context over the program's fonts, frames
// run with NewFrame/Render and no backend, and IM_ASSERT reported as a test
// failure. Input is fed through io.MousePos and io.MouseDown[0] frame by
// frame (ImGui 1.86 has no input-event queue): a click needs a frame over the
// widget, a frame pressed and a frame released, and the widget reports it in
// the release frame. Keys are mapped one to one (io.KeyMap[k] = k), so a
// test presses ImGuiKey_Enter itself; typed characters go to the field that
// has the keyboard focus.

#include <functional>
#include <string_view>

#include <imgui.h>

namespace varnokt::test {

class ImGuiHarness {
 public:
  explicit ImGuiHarness(ImVec2 display_size = ImVec2(1280.0f, 800.0f));
  ~ImGuiHarness();
  ImGuiHarness(const ImGuiHarness&) = delete;
  ImGuiHarness& operator=(const ImGuiHarness&) = delete;

  // One whole frame: NewFrame, draw, Render.
  void frame(const std::function<void()>& draw);

  // Input for the frames that follow.
  void move_mouse(ImVec2 pos);
  void set_mouse_down(bool down);
  void type(std::string_view utf8);
  void set_key_down(ImGuiKey key, bool down);

  // Three frames: the pointer moves to pos, presses, releases. `draw` runs in
  // each; the click lands in the last one.
  void click(ImVec2 pos, const std::function<void()>& draw);
  // Two frames: the key goes down (it is pressed in the first), then up.
  void press_key(ImGuiKey key, const std::function<void()>& draw);

  ImDrawData* draw_data() const { return ImGui::GetDrawData(); }

  // The atlas every harness shares, built once per process by load_fonts.
  static ImFontAtlas& shared_atlas();
  // Whether load_fonts succeeded for it (false: ImGui's built-in font).
  static bool fonts_loaded();

 private:
  ImGuiContext* context_ = nullptr;
  ImGuiContext* previous_context_ = nullptr;
};

}  // namespace varnokt::test
