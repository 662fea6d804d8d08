#include "window/win32_messages.h"

#include <optional>

namespace varnokt {
namespace {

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

// A mouse message's point in the client area: two signed 16-bit words,
// negative or past the size while the window holds the mouse.
PointerPos message_point(std::int64_t lparam) {
  const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(lparam & 0xFFFF));
  const auto y = static_cast<std::int16_t>(static_cast<std::uint16_t>((lparam >> 16) & 0xFFFF));
  return {static_cast<float>(x), static_cast<float>(y)};
}

// A wheel message's turn in steps: a signed word, kWheelDelta a step (less
// on a wheel that turns smoothly).
float wheel_steps(std::uint64_t wparam) {
  const auto delta = static_cast<std::int16_t>(static_cast<std::uint16_t>((wparam >> 16) & 0xFFFF));
  return static_cast<float>(delta) / static_cast<float>(kWheelDelta);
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

bool queue_win32_message(InputQueue& queue, unsigned message, std::uint64_t wparam, std::int64_t lparam) {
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
    case kWmMouseMove:
      queue_pointer_move(queue, message_point(lparam));
      return false;
    case kWmMouseLeave:
      queue_pointer_left(queue);
      return false;
    case kWmMouseWheel:
      queue_wheel(queue, {.x = 0.0f, .y = wheel_steps(wparam)});
      return true;
    case kWmMouseHWheel:
      // Windows counts a turn to the right up, ImGui to the left.
      queue_wheel(queue, {.x = -wheel_steps(wparam), .y = 0.0f});
      return true;
    default: {
      const auto change = win32_button_change(message, wparam);
      if (!change) return false;
      if (change->button < 0) return true;  // a side button of no number ImGui knows
      queue_pointer_move(queue, message_point(lparam));
      queue_mouse_button(queue, change->button, change->down);
      return true;
    }
  }
}

bool win32_button_message(unsigned message) { return win32_button_change(message, 0).has_value(); }

}  // namespace varnokt
