/*
 * Implements ImGuiHarness. Each harness creates its own ImGui context over one font atlas that the
 * whole process shares, makes that context current, and routes IM_ASSERT to a GoogleTest failure
 * for as long as it lives. frame makes the harness's context current again before NewFrame. The
 * input setters write to the current context's IO, so they act on this harness only while its
 * context is current. click and press_key build multi-frame input sequences from those setters.
 * The destructor destroys the context, restores the one that was current before, and clears the
 * assert handler.
 */
#include "support/imgui_harness.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/fonts.h"
#include "ui/imgui_config.h"

namespace varnokt::test {
namespace {

// ADD_FAILURE_AT records a nonfatal failure at the assert's own file and line, so the test goes on
// and EXPECT_NONFATAL_FAILURE can catch it.
void fail_test_on_assert(const char* expression, const char* file, int line) {
  ADD_FAILURE_AT(file, line) << "IM_ASSERT(" << expression << ") failed";
}

struct SharedFonts {
  ImFontAtlas* atlas = nullptr;
  bool loaded = false;
};

SharedFonts& shared_fonts() {
  // Leaked on purpose: contexts of several tests use it, and it must not be
  // torn down by static destructors while a context might still point to it.
  static SharedFonts fonts = [] {
    SharedFonts f;
    f.atlas = new ImFontAtlas();
    // load_fonts runs once per process, and a false result is only recorded; the atlas is handed
    // to every context either way.
    f.loaded = load_fonts(*f.atlas);
    return f;
  }();
  return fonts;
}

}  // namespace

ImFontAtlas& ImGuiHarness::shared_atlas() { return *shared_fonts().atlas; }
bool ImGuiHarness::fonts_loaded() { return shared_fonts().loaded; }

ImGuiHarness::ImGuiHarness(ImVec2 display_size) {
  imgui_assert_handler = fail_test_on_assert;
  previous_context_ = ImGui::GetCurrentContext();
  // Passing the shared atlas means fonts are built once per process instead of once per context.
  context_ = ImGui::CreateContext(&shared_atlas());
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.DeltaTime = 1.0f / 60.0f;
  // (-1, -1) lies outside the display, so nothing is hovered until move_mouse.
  io.MousePos = ImVec2(-1.0f, -1.0f);
  for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
}

ImGuiHarness::~ImGuiHarness() {
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(previous_context_);
  imgui_assert_handler = nullptr;
}

void ImGuiHarness::frame(const std::function<void()>& draw) {
  ImGui::SetCurrentContext(context_);
  ImGui::NewFrame();
  draw();
  ImGui::Render();
}

void ImGuiHarness::move_mouse(ImVec2 pos) { ImGui::GetIO().MousePos = pos; }

void ImGuiHarness::set_mouse_down(bool down) { ImGui::GetIO().MouseDown[0] = down; }

void ImGuiHarness::type(std::string_view utf8) { ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str()); }

void ImGuiHarness::set_key_down(ImGuiKey key, bool down) { ImGui::GetIO().KeysDown[key] = down; }

void ImGuiHarness::press_key(ImGuiKey key, const std::function<void()>& draw) {
  set_key_down(key, true);
  frame(draw);
  set_key_down(key, false);
  frame(draw);
}

void ImGuiHarness::click(ImVec2 pos, const std::function<void()>& draw) {
  move_mouse(pos);
  // Releasing first makes the first frame a plain hover frame, even if an earlier call left the
  // button down.
  set_mouse_down(false);
  frame(draw);
  set_mouse_down(true);
  frame(draw);
  set_mouse_down(false);
  frame(draw);
}

}  // namespace varnokt::test
