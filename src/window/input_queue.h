#pragma once
// Keyboard and mouse input on its way from the window system to ImGui.
// ImGui 1.86 reads the input's state once per frame, not its events, so a key
// pressed and released before the next frame would never be seen down (a
// remote desktop session, a fast typist, a tap on a touchpad), and a click
// handled in the same frame as the characters typed before it would take the
// focus before they reach their field.
//
// Queued, in one queue in the order it came: every key's change, typed
// character, mouse button's change, pointer move and wheel step. Each frame
// takes the queue in order up to the first input that must wait for the next
// frame (input_queue.cpp's must_wait says which, and why), and leaves the
// rest for the frames after it, which the loop draws at once.
//
// Not queued, and left to the ImGui backends: the window's focus (ImGui's
// focus event) and the display's size. The backends also still hear the
// pointer's moves and its leaving, which they track for themselves; what they
// read of the mouse each frame the queue's own state overwrites. The runners
// turn a lost keyboard or mouse capture into releases queued here.

#include <array>
#include <bitset>
#include <cfloat>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

struct ImGuiIO;

namespace varnokt {

// The codes of each modifier's keys, left and right.
struct ModifierKeys {
  std::array<int, 2> ctrl{};
  std::array<int, 2> shift{};
  std::array<int, 2> alt{};
  std::array<int, 2> super{};
};

// GLFW's key codes (GLFW_KEY_LEFT_CONTROL ...) and Win32's sided virtual
// keys (VK_LCONTROL ...); the runners check them against the headers.
inline constexpr ModifierKeys kGlfwModifierKeys{{341, 345}, {340, 344}, {342, 346}, {343, 347}};
inline constexpr ModifierKeys kWin32ModifierKeys{{0xA2, 0xA3}, {0xA0, 0xA1}, {0xA4, 0xA5}, {0x5B, 0x5C}};

// Key codes index io.KeysDown; others are dropped, as the backends do.
inline constexpr int kKeyCodes = 512;
// Buttons index io.MouseDown: left, right, middle, and the two side buttons.
inline constexpr int kMouseButtons = 5;

// Where the pointer is in the window's client area, in ImGui's units.
struct PointerPos {
  float x = -FLT_MAX;
  float y = -FLT_MAX;
  bool operator==(const PointerPos&) const = default;
};
// ImGui's "no pointer": the pointer is not over the window.
inline constexpr PointerPos kPointerOutside{};

// A turn of the wheel in ImGui's steps: `y` up, `x` to the left (what
// io.MouseWheel and io.MouseWheelH take).
struct WheelStep {
  float x = 0.0f;
  float y = 0.0f;
};

struct QueuedInput {
  enum class Kind : std::uint8_t {
    KeyPress,
    KeyRelease,
    Character,
    Utf16Unit,
    ButtonPress,
    ButtonRelease,
    Move,
    Wheel,
  };
  Kind kind = Kind::KeyPress;
  std::uint32_t value = 0;  // the key code, the character, the UTF-16 unit, or the button
  PointerPos pointer;       // a move's new position
  WheelStep wheel;          // a wheel step's turn
};

struct InputQueue {
  ModifierKeys modifiers;
  std::deque<QueuedInput> pending;
  // As the input queued so far leaves them:
  std::bitset<kKeyCodes> down;              // each key
  std::bitset<kMouseButtons> buttons_down;  // each mouse button
  std::optional<PointerPos> pointer;        // the pointer, once it has moved
  // As the input handed to ImGui so far leaves them; ImGui's own mouse
  // state is left alone until the queue has seen the mouse.
  std::bitset<kMouseButtons> buttons_handed;
  std::optional<PointerPos> pointer_handed;
  bool mouse_seen = false;
};

// A key went down or up. A press of a key already down (a repeat) or a
// release of one already up changes nothing and is not queued.
void queue_key(InputQueue& queue, int key, bool down);
// A typed character (a code point), or one UTF-16 unit of one (ImGui pairs
// the surrogates).
void queue_character(InputQueue& queue, std::uint32_t code_point);
void queue_utf16_unit(InputQueue& queue, std::uint16_t unit);
// The window lost the keyboard: every key held is released after what is
// queued, since its release goes to another window.
void release_all_keys(InputQueue& queue);
// The keys whose release Windows may never send: a Shift released while the
// other Shift is held, a Windows key whose key-up the shell takes (Win+V).
// Each that the queue holds down but `held` (the keyboard's own state of a
// key, as of the messages taken so far) reports up gets its release queued.
void release_modifiers_reported_up(InputQueue& queue, const std::function<bool(int key)>& held);
// The window lost the mouse capture while buttons were held (Alt+Tab in a
// drag): their releases go to another window, so they are queued here.
void release_all_buttons(InputQueue& queue);
// A mouse button went down or up where the pointer last moved to. A press of
// a button already down means its release went to another window: the
// release is queued before it, so that the press still clicks. A release of
// a button already up is dropped.
void queue_mouse_button(InputQueue& queue, int button, bool down);
// The pointer moved to `to`; a move to where it already is is dropped.
void queue_pointer_move(InputQueue& queue, PointerPos to);
// The pointer left the window. While a button is held the drag goes on (the
// window holds the mouse and still hears where it goes); else nothing in the
// window is under it any more.
void queue_pointer_left(InputQueue& queue);
// The wheel turned where the pointer last moved to; a turn of nothing is
// dropped.
void queue_wheel(InputQueue& queue, WheelStep step);
// Whether the input queued so far leaves any mouse button down.
bool mouse_buttons_held(const InputQueue& queue);

// Any input queued that ImGui has not been handed.
bool input_queued(const InputQueue& queue);

// Hands ImGui this frame's input, after the backends' NewFrame and before
// ImGui's: in order, up to the first input that must wait for the next
// frame. Moves in a row are one move to the last place, and wheel steps in a
// row one turn. Sets io.KeysDown, the characters and the wheel,
// io.KeyCtrl/KeyShift/KeyAlt/KeySuper from the keys now down when a key
// changed, and, once the queue has seen the mouse, io.MouseDown and
// io.MousePos as the input handed over leaves them (the backends' NewFrame
// reads the mouse as it is now, ahead of the queue). Returns how many inputs
// it handed over.
int apply_queued_input(InputQueue& queue, ImGuiIO& io);

}  // namespace varnokt
