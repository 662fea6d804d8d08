#include "main/key_queue.h"

#include <optional>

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

// Windows' one-key modifiers as their sided virtual keys: the right Shift by
// its scan code, the right Ctrl and Alt by the extended-key bit.
constexpr std::uint64_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
constexpr int kRightShiftScanCode = 0x36;
constexpr std::uint64_t kVirtualKeys = 256;  // the codes a key message carries

int sided_virtual_key(std::uint64_t vk, std::int64_t lparam) {
  const bool extended = ((lparam >> 24) & 1) != 0;
  const int scan_code = static_cast<int>((lparam >> 16) & 0xFF);
  const ModifierKeys& m = kWin32ModifierKeys;
  if (vk == kVkShift) return m.shift[scan_code == kRightShiftScanCode ? 1 : 0];
  if (vk == kVkControl) return m.ctrl[extended ? 1 : 0];
  if (vk == kVkMenu) return m.alt[extended ? 1 : 0];
  return vk < kVirtualKeys ? static_cast<int>(vk) : -1;
}

// A mouse button message's button, ImGui's index, and whether it went down;
// none for any other message.
struct Win32ButtonChange {
  int button = -1;
  bool down = false;
};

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

}  // namespace

void queue_key(KeyQueue& queue, int key, bool down) {
  if (!valid_key(key)) return;
  const auto k = static_cast<std::size_t>(key);
  if (queue.down[k] == down) return;
  queue.down[k] = down;
  queue.pending.push_back({down ? KeyInput::Kind::Press : KeyInput::Kind::Release, static_cast<std::uint32_t>(key)});
}

void queue_character(KeyQueue& queue, std::uint32_t code_point) {
  queue.pending.push_back({KeyInput::Kind::Character, code_point});
}

void queue_utf16_unit(KeyQueue& queue, std::uint16_t unit) {
  queue.pending.push_back({KeyInput::Kind::Utf16Unit, unit});
}

void release_all_keys(KeyQueue& queue) {
  for (int key = 0; key < kKeyCodes; ++key)
    if (queue.down[static_cast<std::size_t>(key)]) queue_key(queue, key, false);
}

void queue_mouse_button(KeyQueue& queue, int button, bool down) {
  if (!valid_button(button)) return;
  const auto b = static_cast<std::size_t>(button);
  if (!down && !queue.buttons_down[b]) return;
  if (queue.buttons_down[b]) queue.pending.push_back({KeyInput::Kind::ButtonRelease, static_cast<std::uint32_t>(b)});
  if (down) queue.pending.push_back({KeyInput::Kind::ButtonPress, static_cast<std::uint32_t>(b)});
  queue.buttons_down[b] = down;
}

void release_all_buttons(KeyQueue& queue) {
  for (int button = 0; button < kMouseButtons; ++button)
    if (queue.buttons_down[static_cast<std::size_t>(button)]) queue_mouse_button(queue, button, false);
}

bool mouse_buttons_held(const KeyQueue& queue) { return queue.buttons_down.any(); }

bool keys_queued(const KeyQueue& queue) { return !queue.pending.empty(); }

int apply_queued_keys(KeyQueue& queue, ImGuiIO& io) {
  std::bitset<kKeyCodes> changed;
  std::bitset<kMouseButtons> buttons_changed;
  bool modifiers_wait = false;
  int applied = 0;
  while (!queue.pending.empty()) {
    const KeyInput input = queue.pending.front();
    if (input.kind == KeyInput::Kind::Press || input.kind == KeyInput::Kind::Release) {
      // A key's next change waits for the next frame; so does a modifier's
      // after another key's press, which ImGui reads with the modifiers of
      // its frame (Ctrl let go just after the A of a Ctrl+A).
      const bool modifier = is_modifier(queue.modifiers, static_cast<int>(input.value));
      const bool press = input.kind == KeyInput::Kind::Press;
      if (changed[input.value] || (modifier && modifiers_wait)) break;
      changed.set(input.value);
      modifiers_wait = modifiers_wait || (press && !modifier);
      io.KeysDown[input.value] = press;
    } else if (input.kind == KeyInput::Kind::ButtonPress || input.kind == KeyInput::Kind::ButtonRelease) {
      // Likewise a button's; and a click lands on the release, so the
      // modifiers wait after either (Ctrl let go just after a Ctrl+click).
      if (buttons_changed[input.value]) break;
      buttons_changed.set(input.value);
      modifiers_wait = true;
      io.MouseDown[input.value] = input.kind == KeyInput::Kind::ButtonPress;
    } else if (input.kind == KeyInput::Kind::Character) {
      io.AddInputCharacter(input.value);
    } else {
      io.AddInputCharacterUTF16(static_cast<ImWchar16>(input.value));
    }
    queue.pending.pop_front();
    ++applied;
  }
  if (changed.any()) {
    io.KeyCtrl = either_down(io, queue.modifiers.ctrl);
    io.KeyShift = either_down(io, queue.modifiers.shift);
    io.KeyAlt = either_down(io, queue.modifiers.alt);
    io.KeySuper = either_down(io, queue.modifiers.super);
  }
  return applied;
}

bool queue_win32_message(KeyQueue& queue, unsigned message, std::uint64_t wparam, std::int64_t lparam) {
  switch (message) {
    case kWmKeyDown:
    case kWmSysKeyDown:
    case kWmKeyUp:
    case kWmSysKeyUp:
      queue_key(queue, sided_virtual_key(wparam, lparam), message == kWmKeyDown || message == kWmSysKeyDown);
      return true;
    case kWmChar:
      if (wparam > 0 && wparam < 0x10000) queue_utf16_unit(queue, static_cast<std::uint16_t>(wparam));
      return true;
    case kWmKillFocus:
      release_all_keys(queue);
      return false;
    case kWmCaptureChanged:
      // Also sent when the runner lets the capture go itself, with no
      // button left down: then there is nothing to release.
      release_all_buttons(queue);
      return false;
    default: {
      const auto change = win32_button_change(message, wparam);
      if (!change) return false;
      queue_mouse_button(queue, change->button, change->down);
      return true;
    }
  }
}

bool win32_button_message(unsigned message) { return win32_button_change(message, 0).has_value(); }

}  // namespace varnokt
