// The runner on Linux: GLFW window, OpenGL context, imgui_impl_glfw and
// imgui_impl_opengl3. The Windows build uses runner_win32.cpp instead.
#if !defined(_WIN32)

#include <string>
#include <utility>

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "main/app_runner.h"
#include "main/runner_frame.h"
#include "ui/next_frame.h"

namespace varnokt {
namespace {

std::string last_glfw_error() {
  const char* description = nullptr;
  const int code = glfwGetError(&description);
  if (code == GLFW_NO_ERROR) return "unknown GLFW error";
  return description != nullptr ? std::string(description) : "GLFW error " + std::to_string(code);
}

void set_icon(GLFWwindow* window, const WindowIcon& icon) {
  const auto expected = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != expected) return;
  GLFWimage image{icon.width, icon.height, const_cast<unsigned char*>(icon.rgba.data())};
  glfwSetWindowIcon(window, 1, &image);
}

// Notes in `*glfwGetWindowUserPointer` that an event was handled. The ImGui
// backend, set up after these, calls them before its own callbacks.
void note_event(GLFWwindow* window) {
  if (auto* handled = static_cast<bool*>(glfwGetWindowUserPointer(window))) *handled = true;
}

void watch_events(GLFWwindow* window, bool* handled) {
  glfwSetWindowUserPointer(window, handled);
  glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int, int, int) { note_event(w); });
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { note_event(w); });
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { note_event(w); });
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { note_event(w); });
  glfwSetKeyCallback(window, [](GLFWwindow* w, int, int, int, int) { note_event(w); });
  glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { note_event(w); });
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { note_event(w); });
  glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int) { note_event(w); });
  glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int, int) { note_event(w); });
  glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { note_event(w); });
}

// Runs at scope exit whatever happens: undoes what the runner set up, in the
// reverse order, the repaint signal first so no job reaches a dead window.
struct GlfwSession {
  GLFWwindow* window = nullptr;
  RepaintHandle repaint;
  bool glfw_ready = false;
  bool imgui_ready = false;
  bool glfw_backend_ready = false;
  bool gl_backend_ready = false;
  bool event_handled = false;  // by the last poll or wait, see watch_events

  GlfwSession() = default;
  GlfwSession(const GlfwSession&) = delete;
  GlfwSession& operator=(const GlfwSession&) = delete;
  ~GlfwSession() {
    if (repaint) disarm_repaint(*repaint);
    if (gl_backend_ready) ImGui_ImplOpenGL3_Shutdown();
    if (glfw_backend_ready) ImGui_ImplGlfw_Shutdown();
    if (imgui_ready) ImGui::DestroyContext();
    if (window != nullptr) glfwDestroyWindow(window);
    if (glfw_ready) glfwTerminate();
  }
};

}  // namespace

Result<void> run_app(std::string_view app_name, const WindowOptions& options, const CreateAppFn& create) {
  GlfwSession session;
  if (glfwInit() != GLFW_TRUE) return fail("cannot start the window system: {}", last_glfw_error());
  session.glfw_ready = true;

  const std::string name(app_name);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, name.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, name.c_str());
  session.window = glfwCreateWindow(options.inner_width, options.inner_height, options.title.c_str(), nullptr, nullptr);
  if (session.window == nullptr) return fail("cannot create the window: {}", last_glfw_error());
  GLFWwindow* window = session.window;
  glfwSetWindowSizeLimits(window, options.min_inner_width, options.min_inner_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  set_icon(window, options.icon);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  watch_events(window, &session.event_handled);
  create_imgui_context();
  session.imgui_ready = true;
  if (!ImGui_ImplGlfw_InitForOpenGL(window, true)) return fail("cannot attach the GUI to the window");
  session.glfw_backend_ready = true;
  if (!ImGui_ImplOpenGL3_Init(nullptr)) return fail("cannot set up OpenGL drawing");
  session.gl_backend_ready = true;

  session.repaint = make_repaint_signal();
  arm_repaint(*session.repaint, [] { glfwPostEmptyEvent(); });
  GuiContext gui{session.repaint, [window] { glfwSetWindowShouldClose(window, GLFW_TRUE); }};

  std::unique_ptr<App> app = create(gui);
  if (!app) return fail("the application was not created");
  FramePacer pacer;
  while (glfwWindowShouldClose(window) == GLFW_FALSE) {
    // Both requests are taken, so that neither carries over to a later frame.
    const bool repaint = take_repaint_request(*session.repaint);
    const bool wanted = take_next_frame_wanted();
    const WaitMode how = next_wait(pacer, repaint || wanted, ImGui::GetIO().WantTextInput);
    session.event_handled = false;
    switch (how) {
      case WaitMode::Poll: glfwPollEvents(); break;
      case WaitMode::Wait: glfwWaitEvents(); break;
      case WaitMode::WaitWithTimeout: glfwWaitEventsTimeout(kCaretWakeSeconds); break;
    }
    events_taken(pacer, how, session.event_handled);
    if (glfwWindowShouldClose(window) == GLFW_TRUE) break;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    frame_drawn(pacer, draw_app_frame(*app, gui));

    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    const ClearColor clear = app->clear_color();
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (gui.after_render) gui.after_render(width, height);
    glfwSwapBuffers(window);
  }

  app->save();
  app->on_exit();
  disarm_repaint(*session.repaint);
  app.reset();
  return {};
}

}  // namespace varnokt

#endif  // !_WIN32
