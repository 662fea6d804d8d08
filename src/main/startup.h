#pragma once
// What `main` does, apart from `main` itself so that it can be tested with a
// runner that fails.

#include <cstdio>
#include <functional>
#include <string_view>

#include "window/app_runner.h"
#include "support/error.h"

namespace varnokt {

inline constexpr std::string_view kAppName = "Varnokt";

// Title, start and minimum sizes, and the embedded icon.
WindowOptions program_window_options();

using AppRunner = std::function<Result<void>(std::string_view, const WindowOptions&, const CreateAppFn&)>;

// Runs the window with create_app until it closes and returns the exit
// status: 0 after a normal close; 1 after a failed run, which writes the one
// line "Error: {}" to `err`.
int run_program(const AppRunner& run, std::FILE* err);

}  // namespace varnokt
