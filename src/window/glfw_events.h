#pragma once
// What the GLFW runner queues for each of GLFW's input and window callbacks.
// Portable, with GLFW's numbers as plain values, so that the tests drive them
// as GLFW calls them; runner_glfw.cpp checks the numbers against glfw3.h.

#include <optional>

#include "window/input_queue.h"

namespace varnokt {

// GLFW's key and button actions.
inline constexpr int kGlfwRelease = 0;
inline constexpr int kGlfwPress = 1;
inline constexpr int kGlfwRepeat = 2;

// A key's action; a repeat changes nothing.
void on_glfw_key(InputQueue& queue, int key, int action);
void on_glfw_char(InputQueue& queue, unsigned int code_point);
void on_glfw_mouse_button(InputQueue& queue, int button, int action);
void on_glfw_cursor_pos(InputQueue& queue, double x, double y);
// GLFW's scroll offsets are ImGui's wheel steps.
void on_glfw_scroll(InputQueue& queue, double x, double y);

// A point in the client area, as GLFW gives it, in ImGui's units.
PointerPos glfw_client_point(double x, double y);

// Where the pointer is now, as glfwGetCursorPos reads it; none when it is
// not over the window (GLFW_HOVERED).
using GlfwPointerNow = std::optional<PointerPos>;

// The pointer came in or left. GLFW calls no position callback when it comes
// back in where it last saw it, so where it is now is queued here.
void on_glfw_cursor_enter(InputQueue& queue, bool entered, PointerPos now);
// The window moved, was resized or shown again. The pointer may now be over
// other widgets, or none, with no motion event (X11 sends none when the window
// moves under a still pointer): where it is now is queued.
void on_glfw_window_changed(InputQueue& queue, const GlfwPointerNow& now);

}  // namespace varnokt
