#pragma once
// Win32's window messages for the keyboard and the mouse, decoded into the
// input queue. Portable, so that the decoding builds and is tested on every
// platform; runner_win32.cpp checks the numbers against windows.h.

#include <cstdint>

#include "window/input_queue.h"

namespace varnokt {

inline constexpr unsigned kWmKillFocus = 0x0008;
inline constexpr unsigned kWmCaptureChanged = 0x0215;
inline constexpr unsigned kWmKeyDown = 0x0100;
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr unsigned kWmChar = 0x0102;
inline constexpr unsigned kWmSysKeyDown = 0x0104;
inline constexpr unsigned kWmSysKeyUp = 0x0105;
inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmMouseLeave = 0x02A3;
inline constexpr unsigned kWmMouseWheel = 0x020A;
inline constexpr unsigned kWmMouseHWheel = 0x020E;
// A wheel message's turn, in its wParam's high word: this much is one step.
inline constexpr int kWheelDelta = 120;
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

// Queues a key, character, mouse button, wheel or pointer message (a double
// click's message is a press). A button's message carries where the pointer
// was, and that is where it clicks; the wheel turns where the pointer last
// moved. Shift, Ctrl and Alt, which Windows reports as one key each, become
// their left or right key. True when the message was key, button or wheel
// input, which the ImGui backend must then not see. The pointer's moves and
// its leaving are queued and left to the backend too, whose move handling
// asks Windows for the leaving message; so are a focus loss, which releases
// the keys held, and a capture loss, which releases the buttons held.
bool queue_win32_message(InputQueue& queue, unsigned message, std::uint64_t wparam, std::int64_t lparam);
// Whether the message is a mouse button's, for the mouse capture that
// follows the buttons held.
bool win32_button_message(unsigned message);

}  // namespace varnokt
