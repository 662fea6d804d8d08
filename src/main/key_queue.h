#pragma once
// Key input on its way from the window system to ImGui. ImGui 1.86 reads the
// keys' state once per frame, not their events, so a key pressed and released
// before the next frame would never be seen down (a remote desktop session,
// a fast typist). The runners queue every key transition and typed character
// as it comes; each frame takes the queue in order up to the first transition
// of a key that has already changed in that frame, or of a modifier after
// another key's press, and leaves the rest for the frames after it, which the
// loop draws at once. Mouse buttons are read the same way, and a tap on a
// touchpad is a press and release at once: the Win32 runner queues them here
// too, in the same order as the keys (GLFW's backend latches a quick press
// itself).

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>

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

struct KeyInput {
  enum class Kind : std::uint8_t { Press, Release, Character, Utf16Unit, ButtonPress, ButtonRelease };
  Kind kind = Kind::Press;
  std::uint32_t value = 0;  // the key code, the character, the UTF-16 unit, or the button
};

struct KeyQueue {
  ModifierKeys modifiers;
  std::deque<KeyInput> pending;
  std::bitset<kKeyCodes> down;              // each key as the input queued so far leaves it
  std::bitset<kMouseButtons> buttons_down;  // and each mouse button
};

// A key went down or up. A press of a key already down (a repeat) or a
// release of one already up changes nothing and is not queued.
void queue_key(KeyQueue& queue, int key, bool down);
// A typed character (a code point), or one UTF-16 unit of one (ImGui pairs
// the surrogates).
void queue_character(KeyQueue& queue, std::uint32_t code_point);
void queue_utf16_unit(KeyQueue& queue, std::uint16_t unit);
// The window lost the keyboard: every key held is released after what is
// queued, since its release goes to another window.
void release_all_keys(KeyQueue& queue);
// The window lost the mouse capture while buttons were held (Alt+Tab in a
// drag): their releases go to another window, so they are queued here.
void release_all_buttons(KeyQueue& queue);
// A mouse button went down or up. A press of a button already down means
// its release went to another window: the release is queued before it, so
// that the press still clicks. A release of a button already up is dropped.
void queue_mouse_button(KeyQueue& queue, int button, bool down);
// Whether the input queued so far leaves any mouse button down.
bool mouse_buttons_held(const KeyQueue& queue);

// Any input queued, keys or buttons.
bool keys_queued(const KeyQueue& queue);

// Hands ImGui this frame's input before NewFrame: in order, up to the first
// transition of a key or button already changed in this frame, or of a
// modifier after another key's press or a button's change (ImGui takes a
// click on its release, with the modifiers of that frame). Sets io.KeysDown
// and io.MouseDown, adds the characters, and sets io.KeyCtrl/KeyShift/KeyAlt/
// KeySuper from the keys now down when a key changed. Returns how many inputs
// it handed over.
int apply_queued_keys(KeyQueue& queue, ImGuiIO& io);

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

// Queues a key, character or mouse button message (a double click's message
// is a press). Shift, Ctrl and Alt, which Windows reports as one key each,
// become their left or right key. True when the message was key or button
// input, which the ImGui backend must then not see; a focus loss releases the
// keys held and a capture loss the buttons held, and both are left to the
// backend too, as are the mouse's moves and wheels.
bool queue_win32_message(KeyQueue& queue, unsigned message, std::uint64_t wparam, std::int64_t lparam);
// Whether the message is a mouse button's, for the mouse capture that
// follows the buttons held.
bool win32_button_message(unsigned message);

}  // namespace varnokt
