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

static_assert(kGlfwModifierKeys.ctrl[0] == GLFW_KEY_LEFT_CONTROL && kGlfwModifierKeys.ctrl[1] == GLFW_KEY_RIGHT_CONTROL);
static_assert(kGlfwModifierKeys.shift[0] == GLFW_KEY_LEFT_SHIFT && kGlfwModifierKeys.shift[1] == GLFW_KEY_RIGHT_SHIFT);
static_assert(kGlfwModifierKeys.alt[0] == GLFW_KEY_LEFT_ALT && kGlfwModifierKeys.alt[1] == GLFW_KEY_RIGHT_ALT);
static_assert(kGlfwModifierKeys.super[0] == GLFW_KEY_LEFT_SUPER && kGlfwModifierKeys.super[1] == GLFW_KEY_RIGHT_SUPER);

// What the callbacks write to, through glfwGetWindowUserPointer.
struct WindowEvents {
  bool handled = false;  // by the last poll or wait
  InputQueue* input = nullptr;
};

WindowEvents* events_of(GLFWwindow* window) { return static_cast<WindowEvents*>(glfwGetWindowUserPointer(window)); }

void note_event(GLFWwindow* window) {
  if (WindowEvents* events = events_of(window)) events->handled = true;
}

// Set before the ImGui backend, which calls them before its own callbacks.
void watch_events(GLFWwindow* window, WindowEvents* events) {
  glfwSetWindowUserPointer(window, events);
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

// The loop's input queue, when the window still has one.
InputQueue* queue_of(GLFWwindow* window) {
  WindowEvents* events = events_of(window);
  return events != nullptr ? events->input : nullptr;
}

// Set after the ImGui backend, in place of its key, character and mouse
// button callbacks: that input goes to the loop's queue, not straight to
// ImGui, and so do the pointer's moves, which place each button's change.
// GLFW itself releases the keys and buttons held when the window loses the
// focus.
void queue_input(GLFWwindow* window) {
  glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
    note_event(w);
    if (InputQueue* queue = queue_of(w); queue != nullptr && action != GLFW_REPEAT)
      queue_key(*queue, key, action == GLFW_PRESS);
  });
  glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int code_point) {
    note_event(w);
    if (InputQueue* queue = queue_of(w)) queue_character(*queue, code_point);
  });
  glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
    note_event(w);
    if (InputQueue* queue = queue_of(w)) queue_mouse_button(*queue, button, action == GLFW_PRESS);
  });
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
    note_event(w);
    if (InputQueue* queue = queue_of(w)) queue_pointer_move(*queue, {static_cast<float>(x), static_cast<float>(y)});
  });
  // The backend's own, which also calls ours of watch_events.
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
    ImGui_ImplGlfw_CursorEnterCallback(w, entered);
    if (InputQueue* queue = queue_of(w); queue != nullptr && entered == GLFW_FALSE) queue_pointer_left(*queue);
  });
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
  // Before the session, so that they outlast the window and its callbacks.
  RunnerLoop loop{.pacer = {}, .input = {.modifiers = kGlfwModifierKeys}};
  WindowEvents events{.handled = false, .input = &loop.input};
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

  watch_events(window, &events);
  create_imgui_context();
  session.imgui_ready = true;
  if (!ImGui_ImplGlfw_InitForOpenGL(window, true)) return fail("cannot attach the GUI to the window");
  session.glfw_backend_ready = true;
  queue_input(window);
  if (!ImGui_ImplOpenGL3_Init(nullptr)) return fail("cannot set up OpenGL drawing");
  session.gl_backend_ready = true;

  session.repaint = make_repaint_signal();
  arm_repaint(*session.repaint, [] { glfwPostEmptyEvent(); });
  GuiContext gui{session.repaint, [window] { glfwSetWindowShouldClose(window, GLFW_TRUE); }};

  std::unique_ptr<App> app = create(gui);
  if (!app) return fail("the application was not created");
  const PassSteps steps{
      .take_events =
          [&](WaitMode how) {
            events.handled = false;
            switch (how) {
              case WaitMode::Poll: glfwPollEvents(); break;
              case WaitMode::Wait: glfwWaitEvents(); break;
              case WaitMode::WaitWithTimeout: glfwWaitEventsTimeout(kCaretWakeSeconds); break;
            }
            return EventsTaken{.handled = events.handled, .closing = glfwWindowShouldClose(window) == GLFW_TRUE};
          },
      .key_held = {},
      .begin_frame =
          [] {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
          },
      .draw = [&] { return draw_app_frame(*app, gui); },
  };
  while (glfwWindowShouldClose(window) == GLFW_FALSE && runner_loop_pass(loop, *session.repaint, steps)) {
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
