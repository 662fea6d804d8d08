// The runner on Linux: GLFW window, OpenGL context, imgui_impl_glfw and
// imgui_impl_opengl3. The Windows build uses runner_win32.cpp instead.
#if !defined(_WIN32)

#include <optional>
#include <string>
#include <utility>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "window/app_runner.h"
#include "window/glfw_events.h"
#include "window/runner_frame.h"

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

static_assert(kGlfwRelease == GLFW_RELEASE && kGlfwPress == GLFW_PRESS && kGlfwRepeat == GLFW_REPEAT);

// What the callbacks write to, through glfwGetWindowUserPointer.
struct WindowEvents {
  bool handled = false;  // by the last poll or wait
  InputQueue* input = nullptr;
  GlfwPointer pointer;
};

WindowEvents* events_of(GLFWwindow* window) { return static_cast<WindowEvents*>(glfwGetWindowUserPointer(window)); }

// Notes the event for the frame pacer; the loop's input queue, when the
// window still has one.
InputQueue* note_event(GLFWwindow* window) {
  WindowEvents* events = events_of(window);
  if (events == nullptr) return nullptr;
  events->handled = true;
  return events->input;
}

// Where the pointer is now, in the client area.
PointerPos cursor_pos(GLFWwindow* window) {
  double x = 0.0;
  double y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  return glfw_client_point(x, y);
}

// The same, when the pointer is over the window.
GlfwPointerNow pointer_now(GLFWwindow* window) {
  if (glfwGetWindowAttrib(window, GLFW_HOVERED) == GLFW_FALSE) return std::nullopt;
  return cursor_pos(window);
}

void window_changed(GLFWwindow* window) {
  if (InputQueue* queue = note_event(window)) on_glfw_window_changed(*queue, pointer_now(window));
}

// Set before the ImGui backend, which calls them before its own callbacks:
// the window's focus goes to the backend, and the pacer hears of it.
void watch_events(GLFWwindow* window, WindowEvents* events) {
  glfwSetWindowUserPointer(window, events);
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { note_event(w); });
}

// Set after the ImGui backend, in place of its key, character, mouse button,
// wheel and cursor-enter callbacks: that input goes to the loop's queue, not
// straight to ImGui, and so do the pointer's moves, which place each button's
// change, and where the pointer is after the window changed under it. The
// backend's own cursor-enter callback still runs, for its note of the window
// under the pointer. GLFW itself releases the keys and buttons held when the
// window loses the focus.
void queue_input(GLFWwindow* window) {
  glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
    if (InputQueue* queue = note_event(w)) on_glfw_key(*queue, key, action);
  });
  glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int code_point) {
    if (InputQueue* queue = note_event(w)) on_glfw_char(*queue, code_point);
  });
  glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
    if (InputQueue* queue = note_event(w)) on_glfw_mouse_button(*queue, events_of(w)->pointer, button, action);
  });
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
    if (InputQueue* queue = note_event(w)) on_glfw_cursor_pos(*queue, events_of(w)->pointer, x, y);
  });
  glfwSetScrollCallback(window, [](GLFWwindow* w, double x, double y) {
    if (InputQueue* queue = note_event(w)) on_glfw_scroll(*queue, events_of(w)->pointer, x, y);
  });
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
    ImGui_ImplGlfw_CursorEnterCallback(w, entered);
    if (InputQueue* queue = note_event(w)) on_glfw_cursor_enter(*queue, entered == GLFW_TRUE, cursor_pos(w));
  });
  glfwSetWindowPosCallback(window, [](GLFWwindow* w, int, int) { window_changed(w); });
  glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int, int) { window_changed(w); });
  glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int) { window_changed(w); });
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

  events.pointer.now = [window] { return pointer_now(window); };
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
            on_glfw_events_taken(loop.input, events.pointer);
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
    render_app_frame(*app, gui, width, height);
    glfwSwapBuffers(window);
  }
  finish_app(app, *session.repaint);
  return {};
}

}  // namespace varnokt

#endif  // !_WIN32
