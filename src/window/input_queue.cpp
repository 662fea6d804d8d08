#include "window/input_queue.h"

#include <imgui.h>

namespace varnokt {
namespace {

bool valid_key(int key) { return key >= 0 && key < kKeyCodes; }
bool valid_button(int button) { return button >= 0 && button < kMouseButtons; }

bool either_down(const ImGuiIO& io, const std::array<int, 2>& keys) {
  for (const int key : keys)
    if (valid_key(key) && io.KeysDown[key]) return true;
  return false;
}

bool is_modifier(const ModifierKeys& m, int key) {
  for (const auto* keys : {&m.ctrl, &m.shift, &m.alt, &m.super})
    if ((*keys)[0] == key || (*keys)[1] == key) return true;
  return false;
}

// What a frame has handed over so far: the facts must_wait decides by.
struct FrameChanges {
  std::bitset<kKeyCodes> keys_changed;
  std::bitset<kMouseButtons> buttons_changed;
  bool key_or_character = false;        // a key changed or a character came
  bool key_other_than_modifier_down = false;
  bool pointer_moved = false;
  bool wheel_turned = false;

  bool button_changed() const { return buttons_changed.any(); }
};

// Whether `input` must wait for the next frame, after what this frame has
// handed over. ImGui sees one state per frame, so:
bool must_wait(const QueuedInput& input, const FrameChanges& frame, const ModifierKeys& modifiers) {
  using Kind = QueuedInput::Kind;
  switch (input.kind) {
    case Kind::KeyPress:
    case Kind::KeyRelease: {
      const bool modifier = is_modifier(modifiers, static_cast<int>(input.value));
      // A key changes at most once a frame, or its press or release is lost.
      return frame.keys_changed[input.value] ||
             // What is typed after a click goes to the field the click
             // focused; and a click, which ImGui takes on its release, has
             // the modifiers it was made with.
             frame.button_changed() ||
             // ImGui reads a key with the modifiers of its frame: Ctrl is let
             // go just after the A of Ctrl+A.
             (modifier && frame.key_other_than_modifier_down) ||
             // So does the wheel: Shift turns it sideways, Ctrl stops it.
             (modifier && frame.wheel_turned);
    }
    case Kind::Character:
    case Kind::Utf16Unit:
      // What is typed after a click goes to the field the click focused.
      return frame.button_changed();
    case Kind::ButtonPress:
    case Kind::ButtonRelease:
      // A button changes at most once a frame, or a tap is lost.
      return frame.buttons_changed[input.value] ||
             // What was typed before a click reaches its field before the
             // click moves the focus.
             frame.key_or_character ||
             // A drag is seen held where it went before it is let go there
             // (ImGui's sliders and scroll bars follow the pointer only while
             // the button is down).
             frame.pointer_moved ||
             // A click after the wheel acts on what the wheel scrolled to.
             frame.wheel_turned;
    case Kind::Move:
      // A click acts where it was pressed, and a drag starts there; the
      // wheel scrolls what was under the pointer where it was turned.
      return frame.button_changed() || frame.wheel_turned;
    case Kind::Wheel:
      // ImGui picks what the wheel scrolls by what the pointer was over in
      // the frame before, and after a click by what the click made active:
      // a step waits for the frame after a move or a click in its own.
      return frame.pointer_moved || frame.button_changed();
  }
  return false;
}

void hand_over(const QueuedInput& input, FrameChanges& frame, InputQueue& queue, ImGuiIO& io) {
  using Kind = QueuedInput::Kind;
  switch (input.kind) {
    case Kind::KeyPress:
    case Kind::KeyRelease: {
      const bool press = input.kind == Kind::KeyPress;
      frame.keys_changed.set(input.value);
      frame.key_or_character = true;
      if (press && !is_modifier(queue.modifiers, static_cast<int>(input.value)))
        frame.key_other_than_modifier_down = true;
      io.KeysDown[input.value] = press;
      break;
    }
    case Kind::Character:
      frame.key_or_character = true;
      io.AddInputCharacter(input.value);
      break;
    case Kind::Utf16Unit:
      frame.key_or_character = true;
      io.AddInputCharacterUTF16(static_cast<ImWchar16>(input.value));
      break;
    case Kind::ButtonPress:
    case Kind::ButtonRelease:
      frame.buttons_changed.set(input.value);
      queue.buttons_handed[input.value] = input.kind == Kind::ButtonPress;
      break;
    case Kind::Move:
      frame.pointer_moved = true;
      queue.pointer_handed = input.pointer;
      break;
    case Kind::Wheel:
      frame.wheel_turned = true;
      // While Shift is held ImGui reads io.MouseWheel as a turn sideways and
      // drops io.MouseWheelH: a sideways turn then goes where it is read.
      if (either_down(io, queue.modifiers.shift)) {
        io.MouseWheel += input.wheel.y + input.wheel.x;
      } else {
        io.MouseWheelH += input.wheel.x;
        io.MouseWheel += input.wheel.y;
      }
      break;
  }
}

}  // namespace

void queue_key(InputQueue& queue, int key, bool down) {
  if (!valid_key(key)) return;
  const auto k = static_cast<std::size_t>(key);
  if (queue.down[k] == down) return;
  queue.down[k] = down;
  const auto kind = down ? QueuedInput::Kind::KeyPress : QueuedInput::Kind::KeyRelease;
  queue.pending.push_back({kind, static_cast<std::uint32_t>(key)});
}

void queue_character(InputQueue& queue, std::uint32_t code_point) {
  queue.pending.push_back({QueuedInput::Kind::Character, code_point});
}

void queue_utf16_unit(InputQueue& queue, std::uint16_t unit) {
  queue.pending.push_back({QueuedInput::Kind::Utf16Unit, unit});
}

void release_all_keys(InputQueue& queue) {
  for (int key = 0; key < kKeyCodes; ++key)
    if (queue.down[static_cast<std::size_t>(key)]) queue_key(queue, key, false);
}

void release_modifiers_reported_up(InputQueue& queue, const std::function<bool(int key)>& held) {
  const ModifierKeys& m = queue.modifiers;
  for (const int key : {m.shift[0], m.shift[1], m.super[0], m.super[1]})
    if (valid_key(key) && queue.down[static_cast<std::size_t>(key)] && !held(key)) queue_key(queue, key, false);
}

void queue_mouse_button(InputQueue& queue, int button, bool down) {
  if (!valid_button(button)) return;
  queue.mouse_seen = true;
  const auto b = static_cast<std::size_t>(button);
  if (!down && !queue.buttons_down[b]) return;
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
  if (queue.pointer == to) return;
  queue.pointer = to;
  queue.pending.push_back({.kind = QueuedInput::Kind::Move, .value = 0, .pointer = to, .wheel = {}});
}

void queue_pointer_left(InputQueue& queue) {
  if (!mouse_buttons_held(queue)) queue_pointer_move(queue, kPointerOutside);
}

void queue_wheel(InputQueue& queue, WheelStep step) {
  if (step.x == 0.0f && step.y == 0.0f) return;
  queue.pending.push_back({.kind = QueuedInput::Kind::Wheel, .value = 0, .pointer = {}, .wheel = step});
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
  if (frame.keys_changed.any()) {
    io.KeyCtrl = either_down(io, queue.modifiers.ctrl);
    io.KeyShift = either_down(io, queue.modifiers.shift);
    io.KeyAlt = either_down(io, queue.modifiers.alt);
    io.KeySuper = either_down(io, queue.modifiers.super);
  }
  // Over what the backends' NewFrame read: the mouse as it is now.
  if (queue.mouse_seen)
    for (int button = 0; button < kMouseButtons; ++button)
      io.MouseDown[button] = queue.buttons_handed[static_cast<std::size_t>(button)];
  if (queue.pointer_handed) io.MousePos = ImVec2(queue.pointer_handed->x, queue.pointer_handed->y);
  return applied;
}

}  // namespace varnokt
