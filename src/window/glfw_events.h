#pragma once
// What the GLFW runner queues for each of GLFW's input and window callbacks.
// Portable, with GLFW's numbers as plain values, so that the tests drive them
// as GLFW calls them; runner_glfw.cpp checks the numbers against glfw3.h.

#include <functional>
#include <optional>

#include "window/input_queue.h"

namespace varnokt {

// GLFW's key and button actions.
inline constexpr int kGlfwRelease = 0;
inline constexpr int kGlfwPress = 1;
inline constexpr int kGlfwRepeat = 2;

// A point in the client area, as GLFW gives it, in ImGui's units.
PointerPos glfw_client_point(double x, double y);

// Where the pointer is now, as glfwGetCursorPos reads it; none when it is
// not over the window (GLFW_HOVERED).
using GlfwPointerNow = std::optional<PointerPos>;

// What the callbacks know of GLFW's own view of the pointer. GLFW calls the
// position callback only for a point other than the one it last called it
// with. Once a window change has queued where the pointer now is, a move
// back to that last point comes with no callback at all, so while the two
// differ the pointer is read where it matters.
struct GlfwPointer {
  std::optional<PointerPos> reported;   // the last point of the position callback
  std::function<GlfwPointerNow()> now;  // reads where the pointer is now
};

// A key's action; a repeat changes nothing.
void on_glfw_key(InputQueue& queue, int key, int action);
void on_glfw_char(InputQueue& queue, unsigned int code_point);
// A button or a wheel step acts where the pointer is: one that went back to
// GLFW's last point with no callback is queued moving there first.
void on_glfw_mouse_button(InputQueue& queue, const GlfwPointer& pointer, int button, int action);
void on_glfw_cursor_pos(InputQueue& queue, GlfwPointer& pointer, double x, double y);
// GLFW's scroll offsets are ImGui's wheel steps.
void on_glfw_scroll(InputQueue& queue, const GlfwPointer& pointer, double x, double y);
// After each poll or wait: a pointer that went back to GLFW's last point with
// no callback is queued moving there, so that what is under it shows hovered.
void on_glfw_events_taken(InputQueue& queue, const GlfwPointer& pointer);

// The pointer came in or left. GLFW calls no position callback when it comes
// back in where it last saw it, so where it is now is queued here.
void on_glfw_cursor_enter(InputQueue& queue, bool entered, PointerPos now);
// The window moved, was resized or shown again. The pointer may now be over
// other widgets, or none, with no motion event (X11 sends none when the window
// moves under a still pointer): where it is now is queued.
void on_glfw_window_changed(InputQueue& queue, const GlfwPointerNow& now);

}  // namespace varnokt
