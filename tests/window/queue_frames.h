#pragma once
// The input queue's frames as text, for the tests of the queue and of what
// the runners feed it.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "window/input_queue.h"

namespace varnokt::test {

// GLFW's codes for the keys the tests use.
namespace glfw_keys {
constexpr int kA = 65, kB = 66, kC = 67, kDown = 264;
constexpr int kLeftShift = 340, kLeftCtrl = 341, kLeftAlt = 342, kLeftSuper = 343, kRightCtrl = 345;
}  // namespace glfw_keys

// What ImGui is handed in one frame: the keys down, the mouse buttons down
// (M0 the left), the modifiers, the characters, the wheel's turn (left, up)
// and, where the pointer is known, the pointer, e.g. "LCtrl A ^ctrl",
// "LCtrl M0 ^ctrl", "B 'b'", "^shift ~0,-1" or "M0 @10,20".
inline std::string frame_state(ImGuiIO& io, const std::map<int, std::string>& names, bool pointer = false) {
  std::string out;
  const auto add = [&out](std::string_view part) {
    if (!out.empty()) out += ' ';
    out += part;
  };
  for (const auto& [code, name] : names)
    if (io.KeysDown[code]) add(name);
  constexpr std::array<const char*, kMouseButtons> kButtonNames = {"M0", "M1", "M2", "M3", "M4"};
  for (int button = 0; button < kMouseButtons; ++button)
    if (io.MouseDown[button]) add(kButtonNames[static_cast<std::size_t>(button)]);
  if (io.KeyCtrl) add("^ctrl");
  if (io.KeyShift) add("^shift");
  if (io.KeyAlt) add("^alt");
  if (io.KeySuper) add("^super");
  if (!io.InputQueueCharacters.empty()) {
    std::string text = "'";
    for (const ImWchar c : io.InputQueueCharacters) {
      char utf8[5];
      text += ImTextCharToUtf8(utf8, static_cast<unsigned int>(c));
    }
    add(text + "'");
  }
  io.InputQueueCharacters.resize(0);  // as NewFrame takes them
  // "~x,y" and "@x,y": GCC 12 warns of a false overlap in + chains here.
  const auto pair = [](char tag, float x, float y) {
    std::string text(1, tag);
    text += std::to_string(static_cast<int>(x));
    text += ',';
    text += std::to_string(static_cast<int>(y));
    return text;
  };
  if (io.MouseWheelH != 0.0f || io.MouseWheel != 0.0f) add(pair('~', io.MouseWheelH, io.MouseWheel));
  io.MouseWheelH = io.MouseWheel = 0.0f;  // as the frame's end clears them
  if (pointer && io.MousePos.x > kPointerOutside.x && io.MousePos.y > kPointerOutside.y)
    add(pair('@', io.MousePos.x, io.MousePos.y));
  else if (pointer)
    add("@outside");
  return out;
}

// The frames it takes to hand the whole queue over, one state each.
inline std::vector<std::string> frames_until_empty(InputQueue& queue, ImGuiIO& io, const std::map<int, std::string>& names,
                                            bool pointer = false) {
  std::vector<std::string> frames;
  while (input_queued(queue) && frames.size() < 20) {
    EXPECT_GT(apply_queued_input(queue, io), 0) << "a frame handed nothing over";
    frames.push_back(frame_state(io, names, pointer));
  }
  return frames;
}

}  // namespace varnokt::test
