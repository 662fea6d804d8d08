/*
 * Translates GLFW's input and window callbacks into the input queue, and supplies pointer
 * positions GLFW never reports. GlfwPointer remembers the last point the position callback gave.
 * After a window change or re-entry queues another point, a return to that remembered point comes
 * with no callback. So before each button or scroll, and after each poll or wait, the pointer is
 * read and the move back is queued if it sits exactly there.
 */
#include "window/glfw_events.h"

namespace varnokt {
namespace {

// Only a pointer queued over the window somewhere else than GLFW's last point
// can have gone back there unheard: that is the one point to look for.
void queue_unheard_move_back(InputQueue& queue, const GlfwPointer& pointer) {
  // Example: reported (100,50) but a resize queued (300,80). If now() reads (100,50), a move there
  // is queued. A queue at kPointerOutside or already at the reported point needs nothing.
  const bool unheard_move_possible = pointer.reported && queue.pointer && *queue.pointer != kPointerOutside &&
                                     *queue.pointer != *pointer.reported;
  if (!unheard_move_possible || !pointer.now) return;
  // An empty now() result, with the pointer off the window, never equals the reported point.
  if (pointer.now() == pointer.reported) queue_pointer_move(queue, *pointer.reported);
}

}  // namespace

PointerPos glfw_client_point(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void on_glfw_key(InputQueue& queue, int key, int action) {
  if (action != kGlfwRepeat) queue_key(queue, key, action == kGlfwPress);
}

void on_glfw_char(InputQueue& queue, unsigned int code_point) { queue_character(queue, code_point); }

void on_glfw_mouse_button(InputQueue& queue, const GlfwPointer& pointer, int button, int action) {
  queue_unheard_move_back(queue, pointer);
  // Any action other than a press is taken as a release; the queue drops a release of a button
  // already up.
  queue_mouse_button(queue, button, action == kGlfwPress);
}

void on_glfw_cursor_pos(InputQueue& queue, GlfwPointer& pointer, double x, double y) {
  pointer.reported = glfw_client_point(x, y);
  queue_pointer_move(queue, *pointer.reported);
}

void on_glfw_scroll(InputQueue& queue, const GlfwPointer& pointer, double x, double y) {
  queue_unheard_move_back(queue, pointer);
  queue_wheel(queue, {.x = static_cast<float>(x), .y = static_cast<float>(y)});
}

void on_glfw_events_taken(InputQueue& queue, const GlfwPointer& pointer) { queue_unheard_move_back(queue, pointer); }

void on_glfw_cursor_enter(InputQueue& queue, bool entered, PointerPos now) {
  // Leaving goes through queue_pointer_left, which keeps a held drag going.
  on_glfw_window_changed(queue, entered ? GlfwPointerNow(now) : std::nullopt);
}

void on_glfw_window_changed(InputQueue& queue, const GlfwPointerNow& now) {
  if (now)
    queue_pointer_move(queue, *now);
  else
    queue_pointer_left(queue);
}

}  // namespace varnokt
