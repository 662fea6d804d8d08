#include "window/glfw_events.h"

namespace varnokt {

PointerPos glfw_client_point(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void on_glfw_key(InputQueue& queue, int key, int action) {
  if (action != kGlfwRepeat) queue_key(queue, key, action == kGlfwPress);
}

void on_glfw_char(InputQueue& queue, unsigned int code_point) { queue_character(queue, code_point); }

void on_glfw_mouse_button(InputQueue& queue, int button, int action) {
  queue_mouse_button(queue, button, action == kGlfwPress);
}

void on_glfw_cursor_pos(InputQueue& queue, double x, double y) { queue_pointer_move(queue, glfw_client_point(x, y)); }

void on_glfw_scroll(InputQueue& queue, double x, double y) {
  queue_wheel(queue, {.x = static_cast<float>(x), .y = static_cast<float>(y)});
}

void on_glfw_cursor_enter(InputQueue& queue, bool entered, PointerPos now) {
  on_glfw_window_changed(queue, entered ? GlfwPointerNow(now) : std::nullopt);
}

void on_glfw_window_changed(InputQueue& queue, const GlfwPointerNow& now) {
  if (now)
    queue_pointer_move(queue, *now);
  else
    queue_pointer_left(queue);
}

}  // namespace varnokt
