#pragma once
// Our settings for Dear ImGui, included by imgui.h itself (IMGUI_USER_CONFIG,
// set for the whole build by cmake/imgui.cmake), so that the library and our
// code agree on them.
//
// IM_ASSERT goes through a handler that the headless tests set to record a
// test failure; the program leaves it empty and gets the standard assert.

#include <cassert>

namespace varnokt {

using ImGuiAssertHandler = void (*)(const char* expression, const char* file, int line);

// Set only by tests; read on the UI thread inside ImGui calls.
inline ImGuiAssertHandler imgui_assert_handler = nullptr;

}  // namespace varnokt

#define IM_ASSERT(_EXPR)                                                                   \
  (::varnokt::imgui_assert_handler != nullptr                                               \
       ? ((_EXPR) ? static_cast<void>(0) : ::varnokt::imgui_assert_handler(#_EXPR, __FILE__, __LINE__)) \
       : assert(_EXPR))
