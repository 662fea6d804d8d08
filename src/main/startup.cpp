/*
 * Builds the window options and runs the given runner with create_app, turning its result into the
 * process exit status.
 */
#include "main/startup.h"

#include <fmt/format.h>

#include "main/app.h"
#include "window/window_icon.h"

namespace varnokt {

WindowOptions program_window_options() {
  WindowOptions options;
  options.title = std::string(kAppName);
  options.inner_width = 1280;
  options.inner_height = 800;
  options.min_inner_width = 900;
  options.min_inner_height = 600;
  options.icon = decode_icon(embedded_icon_png());
  return options;
}

int run_program(const AppRunner& run, std::FILE* err) {
  const Result<void> result = run(kAppName, program_window_options(), create_app);
  if (result) return 0;
  // The message is printed and flushed, so the line reaches `err` before status 1 is returned.
  fmt::print(err, "Error: {}\n", result.error().message);
  std::fflush(err);
  return 1;
}

}  // namespace varnokt
