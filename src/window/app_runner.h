#pragma once
// Our small application runner over Dear ImGui: it makes the window, its
// OpenGL context and the ImGui context, loads the fonts, and then calls the
// application's `update` once per frame until the window closes. GLFW backs
// it on Linux (runner_glfw.cpp), Win32 and WGL on Windows (runner_win32.cpp).
//
// The loop sleeps until something happens: an input event, or a repaint
// request through the GUI context's signal (from any thread).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/repaint.h"
#include "window/frame_pacer.h"
#include "window/input_queue.h"
#include "support/error.h"

struct ImGuiIO;

namespace varnokt {

// 8-bit RGBA pixels, rows from the top. Empty: the window has no icon.
struct WindowIcon {
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
};

// Sizes are the window's inner (client) area, in logical pixels.
struct WindowOptions {
  std::string title = "Varnokt";
  int inner_width = 1280;
  int inner_height = 800;
  int min_inner_width = 900;
  int min_inner_height = 600;
  WindowIcon icon;
};

// What the application may ask of the window. Copy `repaint` into jobs; call
// `close_window` on the UI thread only.
struct GuiContext {
  RepaintHandle repaint;
  std::function<void()> close_window;
  // Called after each frame is rendered, before it is shown, with the
  // framebuffer size: the screenshot program reads the pixels there. The
  // product leaves it empty.
  std::function<void(int width, int height)> after_render;
};

struct ClearColor {
  float r = 12.0f / 255.0f;
  float g = 12.0f / 255.0f;
  float b = 12.0f / 255.0f;
  float a = 1.0f;
};

// The application: `update` draws one frame with ImGui (between NewFrame and
// Render). The other hooks do nothing unless overridden: `save` and `on_exit`
// run once after the loop ends, `input_hook` before each frame's NewFrame.
class App {
 public:
  virtual ~App() = default;
  virtual void update(GuiContext& gui) = 0;
  virtual void save() {}
  virtual void on_exit() {}
  virtual void input_hook(ImGuiIO& io) { static_cast<void>(io); }
  virtual ClearColor clear_color() const { return {}; }
};

// Called once on the UI thread, after the window, the GL context and the
// ImGui context (fonts loaded) exist.
using CreateAppFn = std::function<std::unique_ptr<App>(GuiContext& gui)>;

// Runs the window until it closes. Fails, with the reason, when the window or
// its GL context cannot be made. Drops the application before it returns; a
// repaint asked for after that does nothing.
Result<void> run_app(std::string_view app_name, const WindowOptions& options, const CreateAppFn& create);

// --- One pass of a runner's loop (both runners, and the tests) --------------

// What the loop carries from one pass to the next.
struct RunnerLoop {
  FramePacer pacer;
  InputQueue input;
};

// What taking the events came to.
struct EventsTaken {
  bool handled = false;  // an input or window event
  bool closing = false;  // the window is to close: the pass draws nothing
};

// The window system's part of a pass.
struct PassSteps {
  // Takes the events the way `how` says: a poll, or a sleep until one comes
  // (for WaitWithTimeout at most kCaretWakeSeconds). Key, button and pointer
  // input goes to the loop's input queue meanwhile.
  std::function<EventsTaken(WaitMode how)> take_events;
  // The keyboard's own state of a key as of the events taken, where a key's
  // release may never come as an event (Windows); empty where every one
  // comes.
  std::function<bool(int key)> key_held;
  // The backends' NewFrame, which read the mouse as it is now; the queue's
  // input goes over it. Empty where there is no backend.
  std::function<void()> begin_frame;
  // Draws the frame: draw_app_frame. Returns its draw_data_digest.
  std::function<std::uint64_t()> draw;
};

// One pass: takes both frame requests, the repaint signal's and
// take_next_frame_wanted's (so that neither carries over to a later pass),
// and decides with them, and with any input still queued, how to take the
// events; takes them; queues the releases key_held shows were never sent;
// begins the frame; hands ImGui this frame's input; draws; and notes the
// frame's digest. False, with nothing drawn, when the window is closing.
bool runner_loop_pass(RunnerLoop& loop, RepaintSignal& repaint, const PassSteps& steps);

}  // namespace varnokt
