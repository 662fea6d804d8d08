/*
 * Carries keyboard and mouse input into ImGuiIO one frame at a time. The queue_* functions append
 * changes to InputQueue.pending and keep `down`, `buttons_down` and `pointer` as the queued input
 * leaves them, dropping changes that change nothing. apply_queued_input pops from the front while
 * must_wait allows, recording in a FrameChanges what the frame has already taken; hand_over writes
 * keys and characters straight into io, but only records buttons and moves, which are written
 * after the loop. The Win32 part turns window messages into these calls, resolving sided virtual
 * keys, signed client coordinates and button indices.
 */
#include "main/input_queue.h"

#include <optional>

#include <imgui.h>

namespace varnokt {
namespace {

// Bounds for indexing io.KeysDown and the queue's bitsets; the -1 that sided_virtual_key returns
// for unknown keys fails this check.
bool valid_key(int key) { return key >= 0 && key < kKeyCodes; }
bool valid_button(int button) { return button >= 0 && button < kMouseButtons; }

// A modifier counts as down when either its left or its right code is down in io.KeysDown.
bool either_down(const ImGuiIO& io, const std::array<int, 2>& keys) {
  for (const int key : keys)
    if (valid_key(key) && io.KeysDown[key]) return true;
  return false;
}

// Compares `key` against both codes of all four modifiers.
bool is_modifier(const ModifierKeys& m, int key) {
  for (const auto* keys : {&m.ctrl, &m.shift, &m.alt, &m.super})
    if ((*keys)[0] == key || (*keys)[1] == key) return true;
  return false;
}

// Windows' one-key modifiers as their sided virtual keys: the right Shift by
// its scan code, the right Ctrl and Alt by the extended-key bit.
constexpr std::uint64_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
constexpr int kRightShiftScanCode = 0x36;
constexpr std::uint64_t kVirtualKeys = 256;  // the codes a key message carries

// Reads the key message's lParam: bits 16 to 23 hold the scan code and bit 24 the extended flag.
// For example, VK_CONTROL with bit 24 set gives m.ctrl[1], which is 0xA3. Other codes below 256
// pass through unchanged; any larger code becomes -1, which queue_key drops.
int sided_virtual_key(std::uint64_t vk, std::int64_t lparam) {
  const bool extended = ((lparam >> 24) & 1) != 0;
  const int scan_code = static_cast<int>((lparam >> 16) & 0xFF);
  const ModifierKeys& m = kWin32ModifierKeys;
  if (vk == kVkShift) return m.shift[scan_code == kRightShiftScanCode ? 1 : 0];
  if (vk == kVkControl) return m.ctrl[extended ? 1 : 0];
  if (vk == kVkMenu) return m.alt[extended ? 1 : 0];
  return vk < kVirtualKeys ? static_cast<int>(vk) : -1;
}

// A mouse message's point in the client area: two signed 16-bit words,
// negative or past the size while the window holds the mouse.
PointerPos message_point(std::int64_t lparam) {
  // Casting to uint16 and then to int16 keeps the sign, so a low word of 0xFFFB gives x = -5.
  const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(lparam & 0xFFFF));
  const auto y = static_cast<std::int16_t>(static_cast<std::uint16_t>((lparam >> 16) & 0xFFFF));
  return {static_cast<float>(x), static_cast<float>(y)};
}

// A mouse button message's button, ImGui's index, and whether it went down;
// none for any other message.
struct Win32ButtonChange {
  // -1 when an XBUTTON message names neither side button.
  int button = -1;
  bool down = false;
};

// `side` is worked out for every message but used only by the XBUTTON cases; double clicks map to
// presses, so they click like any press.
std::optional<Win32ButtonChange> win32_button_change(unsigned message, std::uint64_t wparam) {
  const std::uint64_t side = (wparam >> 16) & 0xFFFF;
  const int side_button = side == kXButton1 ? 3 : side == kXButton2 ? 4 : -1;
  switch (message) {
    case kWmLButtonDown:
    case kWmLButtonDblClk:
      return Win32ButtonChange{0, true};
    case kWmLButtonUp:
      return Win32ButtonChange{0, false};
    case kWmRButtonDown:
    case kWmRButtonDblClk:
      return Win32ButtonChange{1, true};
    case kWmRButtonUp:
      return Win32ButtonChange{1, false};
    case kWmMButtonDown:
    case kWmMButtonDblClk:
      return Win32ButtonChange{2, true};
    case kWmMButtonUp:
      return Win32ButtonChange{2, false};
    case kWmXButtonDown:
    case kWmXButtonDblClk:
      return Win32ButtonChange{side_button, true};
    case kWmXButtonUp:
      return Win32ButtonChange{side_button, false};
    default:
      return std::nullopt;
  }
}

// What a frame has handed over so far.
struct FrameChanges {
  std::bitset<kKeyCodes> keys;
  std::bitset<kMouseButtons> buttons;
  bool typed = false;           // a key changed or a character came
  bool moved = false;           // the pointer moved
  bool modifiers_wait = false;  // a key other than a modifier went down
};

// Example: with the queue [Ctrl down, A down, Ctrl up], Ctrl is handed over, A then sets
// modifiers_wait, and the Ctrl release waits, so this frame sees Ctrl+A. A move never waits on an
// earlier move, so moves in a row all land in one frame and the last one wins.
bool must_wait(const QueuedInput& input, const FrameChanges& frame, const ModifierKeys& modifiers) {
  const bool clicked = frame.buttons.any();
  switch (input.kind) {
    case QueuedInput::Kind::Press:
    case QueuedInput::Kind::Release:
      return frame.keys[input.value] || clicked ||
             (frame.modifiers_wait && is_modifier(modifiers, static_cast<int>(input.value)));
    case QueuedInput::Kind::Character:
    case QueuedInput::Kind::Utf16Unit:
    case QueuedInput::Kind::Move:
      return clicked;
    case QueuedInput::Kind::ButtonPress:
    case QueuedInput::Kind::ButtonRelease:
      // A button waits on its own earlier change, on any key or character, and on any move;
      // changes of two different buttons can share a frame.
      return frame.buttons[input.value] || frame.typed || frame.moved;
  }
  return false;
}

void hand_over(const QueuedInput& input, FrameChanges& frame, InputQueue& queue, ImGuiIO& io) {
  switch (input.kind) {
    case QueuedInput::Kind::Press:
    case QueuedInput::Kind::Release: {
      const bool press = input.kind == QueuedInput::Kind::Press;
      frame.keys.set(input.value);
      frame.typed = true;
      const bool modifier = is_modifier(queue.modifiers, static_cast<int>(input.value));
      // Latches: once a non-modifier key has gone down this frame, any later modifier change
      // waits.
      frame.modifiers_wait = frame.modifiers_wait || (press && !modifier);
      io.KeysDown[input.value] = press;
      break;
    }
    case QueuedInput::Kind::Character:
      frame.typed = true;
      io.AddInputCharacter(input.value);
      break;
    case QueuedInput::Kind::Utf16Unit:
      frame.typed = true;
      io.AddInputCharacterUTF16(static_cast<ImWchar16>(input.value));
      break;
    case QueuedInput::Kind::ButtonPress:
    case QueuedInput::Kind::ButtonRelease:
      frame.buttons.set(input.value);
      // The button's handed state: true after a press, false after a release; io.MouseDown gets it
      // after the loop.
      queue.buttons_handed[input.value] = input.kind == QueuedInput::Kind::ButtonPress;
      break;
    case QueuedInput::Kind::Move:
      frame.moved = true;
      queue.pointer_handed = input.pointer;
      break;
  }
}

}  // namespace

// Repeats and releases of keys already up are dropped here, so pending never holds two presses of
// one key without a release between them.
void queue_key(InputQueue& queue, int key, bool down) {
  if (!valid_key(key)) return;
  const auto k = static_cast<std::size_t>(key);
  if (queue.down[k] == down) return;
  queue.down[k] = down;
  const auto kind = down ? QueuedInput::Kind::Press : QueuedInput::Kind::Release;
  queue.pending.push_back({kind, static_cast<std::uint32_t>(key)});
}

void queue_character(InputQueue& queue, std::uint32_t code_point) {
  queue.pending.push_back({QueuedInput::Kind::Character, code_point});
}

void queue_utf16_unit(InputQueue& queue, std::uint16_t unit) {
  queue.pending.push_back({QueuedInput::Kind::Utf16Unit, unit});
}

// The releases go after whatever is already pending, so earlier input still reaches ImGui first.
void release_all_keys(InputQueue& queue) {
  for (int key = 0; key < kKeyCodes; ++key)
    if (queue.down[static_cast<std::size_t>(key)]) queue_key(queue, key, false);
}

void release_modifiers_reported_up(InputQueue& queue, const std::function<bool(int key)>& held) {
  const ModifierKeys& m = queue.modifiers;
  // Only the Shift and Windows keys are checked; Ctrl and Alt are left to their own key-up
  // messages.
  for (const int key : {m.shift[0], m.shift[1], m.super[0], m.super[1]})
    if (valid_key(key) && queue.down[static_cast<std::size_t>(key)] && !held(key)) queue_key(queue, key, false);
}

void queue_mouse_button(InputQueue& queue, int button, bool down) {
  if (!valid_button(button)) return;
  queue.mouse_seen = true;
  const auto b = static_cast<std::size_t>(button);
  // Dropped: a release of a button that is already up.
  if (!down && !queue.buttons_down[b]) return;
  // For a press of a button already down, this queues the missing release ahead of the press.
  if (queue.buttons_down[b]) queue.pending.push_back({QueuedInput::Kind::ButtonRelease, static_cast<std::uint32_t>(b)});
  if (down) queue.pending.push_back({QueuedInput::Kind::ButtonPress, static_cast<std::uint32_t>(b)});
  queue.buttons_down[b] = down;
}

void release_all_buttons(InputQueue& queue) {
  for (int button = 0; button < kMouseButtons; ++button)
    if (queue.buttons_down[static_cast<std::size_t>(button)]) queue_mouse_button(queue, button, false);
}

void queue_pointer_move(InputQueue& queue, PointerPos to) {
  queue.mouse_seen = true;
  // The pointer starts empty, so the first move is always queued, even to kPointerOutside.
  if (queue.pointer == to) return;
  queue.pointer = to;
  queue.pending.push_back({.kind = QueuedInput::Kind::Move, .value = 0, .pointer = to});
}

void queue_pointer_left(InputQueue& queue) {
  // While a button is held, no move is queued, so a drag keeps its last position.
  if (!mouse_buttons_held(queue)) queue_pointer_move(queue, kPointerOutside);
}

bool mouse_buttons_held(const InputQueue& queue) { return queue.buttons_down.any(); }

bool input_queued(const InputQueue& queue) { return !queue.pending.empty(); }

int apply_queued_input(InputQueue& queue, ImGuiIO& io) {
  FrameChanges frame;
  int applied = 0;
  while (!queue.pending.empty() && !must_wait(queue.pending.front(), frame, queue.modifiers)) {
    hand_over(queue.pending.front(), frame, queue, io);
    queue.pending.pop_front();
    ++applied;
  }
  // The modifier flags are rebuilt from io.KeysDown only when a key changed this frame; otherwise
  // they keep their previous values.
  if (frame.keys.any()) {
    io.KeyCtrl = either_down(io, queue.modifiers.ctrl);
    io.KeyShift = either_down(io, queue.modifiers.shift);
    io.KeyAlt = either_down(io, queue.modifiers.alt);
    io.KeySuper = either_down(io, queue.modifiers.super);
  }
  // Over what the backends' NewFrame read: the mouse as it is now.
  if (queue.mouse_seen)
    for (int button = 0; button < kMouseButtons; ++button)
      io.MouseDown[button] = queue.buttons_handed[static_cast<std::size_t>(button)];
  // Left to the backend until a move has been handed over.
  if (queue.pointer_handed) io.MousePos = ImVec2(queue.pointer_handed->x, queue.pointer_handed->y);
  return applied;
}

bool queue_win32_message(InputQueue& queue, unsigned message, std::uint64_t wparam, std::int64_t lparam) {
  switch (message) {
    case kWmKeyDown:
    case kWmSysKeyDown:
    case kWmKeyUp:
    case kWmSysKeyUp:
      // A SYSKEYDOWN counts as a press like KEYDOWN; an unknown key maps to -1, which queue_key
      // drops, yet the message is still reported as key input.
      queue_key(queue, sided_virtual_key(wparam, lparam), message == kWmKeyDown || message == kWmSysKeyDown);
      return true;
    case kWmChar:
      // A wParam of 0, or one that does not fit in 16 bits, is not queued.
      if (wparam > 0 && wparam < 0x10000) queue_utf16_unit(queue, static_cast<std::uint16_t>(wparam));
      return true;
    case kWmKillFocus:
      release_all_keys(queue);
      // Returns false, so the backend also sees the focus loss.
      return false;
    case kWmCaptureChanged:
      // Also sent when the runner lets the capture go itself, with no
      // button left down: then there is nothing to release.
      release_all_buttons(queue);
      return false;
    case kWmMouseMove:
      queue_pointer_move(queue, message_point(lparam));
      return false;
    case kWmMouseLeave:
      queue_pointer_left(queue);
      return false;
    default: {
      const auto change = win32_button_change(message, wparam);
      if (!change) return false;
      if (change->button < 0) return true;  // a side button of no number ImGui knows
      // The move is queued before the button, so the press lands where the message puts the
      // pointer; if the pointer has not moved, the move is dropped.
      queue_pointer_move(queue, message_point(lparam));
      queue_mouse_button(queue, change->button, change->down);
      return true;
    }
  }
}

// wParam 0 gives button -1 for the XBUTTON messages, but they still count, since only the message
// number decides.
bool win32_button_message(unsigned message) { return win32_button_change(message, 0).has_value(); }

}  // namespace varnokt
