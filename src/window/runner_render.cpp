/*
 * Draws the ImGui frame already built with OpenGL: it sets the viewport to the given size, clears
 * it to the app's colour, draws the draw data, then calls the optional after_render hook.
 */
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#if defined(_WIN32)
#include <windows.h>  // GL/gl.h needs its calling conventions
#endif
#include <GL/gl.h>

#include "window/runner_frame.h"

namespace varnokt {

void render_app_frame(const App& app, const GuiContext& gui, int width, int height) {
  glViewport(0, 0, width, height);
  const ClearColor clear = app.clear_color();
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (gui.after_render) gui.after_render(width, height);
}

}  // namespace varnokt
