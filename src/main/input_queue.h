#pragma once
// Keyboard and mouse input on its way from the window system to ImGui.
// ImGui 1.86 reads the input's state once per frame, not its events, so a key
// pressed and released before the next frame would never be seen down (a
// remote desktop session, a fast typist, a tap on a touchpad), and a click
// handled in the same frame as the characters typed before it would take the
// focus before they reach their field. The runners queue every key and button
// change, typed character and pointer move as it comes, in one queue in the
// order it came; each frame takes the queue in order up to the first input
// that must wait for the next frame (apply_queued_input says which), and
// leaves the rest for the frames after it, which the loop draws at once.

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

struct QueuedInput {
  enum class Kind : std::uint8_t { Press, Release, Character, Utf16Unit, ButtonPress, ButtonRelease, Move };
  Kind kind = Kind::Press;
  std::uint32_t value = 0;  // the key code, the character, the UTF-16 unit, or the button
  PointerPos pointer;       // a move's new position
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
// Whether the input queued so far leaves any mouse button down.
bool mouse_buttons_held(const InputQueue& queue);

// Any input queued that ImGui has not been handed.
bool input_queued(const InputQueue& queue);

// Hands ImGui this frame's input, after the backends' NewFrame and before
// ImGui's: in order, up to the first input that must wait for the next frame,
// which is
//  - a change of a key or button that already changed in this frame;
//  - a modifier's change after another key's press (ImGui reads a key with
//    the modifiers of its frame: Ctrl is let go just after the A of Ctrl+A);
//  - a key's change or a character after a button's change, so that what is
//    typed after a click reaches the field the click focused, and a click,
//    which ImGui takes on its release, has the modifiers it was made with;
//  - a button's change after a key's change or a character, so that what was
//    typed before a click reaches its field before the click moves the focus;
//  - a pointer move after a button's change, so that a click acts where it
//    was pressed and a drag starts there;
//  - a button's change after a pointer move, so that a drag is seen held
//    where it went before it is let go there (ImGui's sliders and scroll
//    bars follow the pointer only while the button is down).
// Moves in a row are one move to the last place. Sets io.KeysDown and the
// characters, io.KeyCtrl/KeyShift/KeyAlt/KeySuper from the keys now down when
// a key changed, and, once the queue has seen the mouse, io.MouseDown and
// io.MousePos as the input handed over leaves them (the backends' NewFrame
// reads the mouse as it is now, ahead of the queue). Returns how many inputs
// it handed over.
int apply_queued_input(InputQueue& queue, ImGuiIO& io);

// --- Win32 messages ---------------------------------------------------------
// Their numbers, so that the feeding builds and is tested on every platform;
// runner_win32.cpp checks them against windows.h.
inline constexpr unsigned kWmKillFocus = 0x0008;
inline constexpr unsigned kWmCaptureChanged = 0x0215;
inline constexpr unsigned kWmKeyDown = 0x0100;
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr unsigned kWmChar = 0x0102;
inline constexpr unsigned kWmSysKeyDown = 0x0104;
inline constexpr unsigned kWmSysKeyUp = 0x0105;
inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmMouseLeave = 0x02A3;
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr unsigned kWmLButtonDblClk = 0x0203;
inline constexpr unsigned kWmRButtonDown = 0x0204;
inline constexpr unsigned kWmRButtonUp = 0x0205;
inline constexpr unsigned kWmRButtonDblClk = 0x0206;
inline constexpr unsigned kWmMButtonDown = 0x0207;
inline constexpr unsigned kWmMButtonUp = 0x0208;
inline constexpr unsigned kWmMButtonDblClk = 0x0209;
inline constexpr unsigned kWmXButtonDown = 0x020B;
inline constexpr unsigned kWmXButtonUp = 0x020C;
inline constexpr unsigned kWmXButtonDblClk = 0x020D;
// The side button an XBUTTON message names in its wParam's high word.
inline constexpr std::uint64_t kXButton1 = 0x0001;
inline constexpr std::uint64_t kXButton2 = 0x0002;

// Queues a key, character, mouse button or pointer message (a double click's
// message is a press). A button's message carries where the pointer was, and
// that is where it clicks. Shift, Ctrl and Alt, which Windows reports as one
// key each, become their left or right key. True when the message was key or
// button input, which the ImGui backend must then not see. The pointer's
// moves and its leaving are queued and left to the backend too, whose move
// handling asks Windows for the leaving message; so are a focus loss, which releases the keys
// held, a capture loss, which releases the buttons held, and the wheel.
bool queue_win32_message(InputQueue& queue, unsigned message, std::uint64_t wparam, std::int64_t lparam);
// Whether the message is a mouse button's, for the mouse capture that
// follows the buttons held.
bool win32_button_message(unsigned message);

}  // namespace varnokt
