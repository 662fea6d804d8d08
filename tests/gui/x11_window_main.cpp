// The GUI checks' window tool (scripts/check-gui):
//   varnokt_x11_window wait TITLE SECONDS
//       until a window named TITLE is drawn; exit 1 if none is in time
//   varnokt_x11_window geometry TITLE
//       prints its place on screen as WIDTHxHEIGHT+LEFT+TOP (for import -crop)
//   varnokt_x11_window close TITLE
//       sends it WM_DELETE_WINDOW; exit 1 if there is no such window
//   varnokt_x11_window click TITLE X Y [HOLD_MS]
//       moves the pointer to (X, Y) in the window, waits for the window to
//       settle, then presses and releases the primary button there, HOLD_MS
//       apart (default 0); the pointer stays where it is
//   varnokt_x11_window move TITLE X Y
//       moves the pointer to (X, Y) in the window, and nothing else
//   varnokt_x11_window pixel TITLE X Y
//       prints the colour on screen at (X, Y) in the window as "R G B"
//   varnokt_x11_window first-frame TITLE SECONDS -- PROGRAM [ARGS...]
//       starts the program, prints the milliseconds until its window is
//       drawn, closes it and exits with the program's exit status
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include "x11_window.h"

namespace {

using varnokt::x11check::Display;

std::chrono::milliseconds seconds_arg(const char* text) {
  return std::chrono::milliseconds(static_cast<long long>(std::atof(text) * 1000.0));
}

int usage() {
  std::fprintf(stderr,
               "usage: varnokt_x11_window wait TITLE SECONDS | geometry TITLE | close TITLE | "
               "click TITLE X Y [HOLD_MS] | move TITLE X Y | pixel TITLE X Y | first-frame TITLE SECONDS -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  const std::string title = argv[2];
  auto display = Display::open();
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 1;
  }
  if (command == "wait" && argc == 4) {
    if (display->wait_drawn(title, seconds_arg(argv[3]))) return 0;
    std::fprintf(stderr, "no drawn window \"%s\" in time\n", title.c_str());
    return 1;
  }
  if (command == "geometry" && argc == 3) {
    const auto window = display->find(title);
    const auto r = window ? display->geometry(*window) : std::nullopt;
    if (!r) {
      std::fprintf(stderr, "no window \"%s\"\n", title.c_str());
      return 1;
    }
    std::printf("%dx%d+%d+%d\n", r->width, r->height, r->left, r->top);
    return 0;
  }
  if (command == "close" && argc == 3) {
    const auto window = display->find(title);
    if (window && display->close(*window)) return 0;
    std::fprintf(stderr, "no window \"%s\" that takes WM_DELETE_WINDOW\n", title.c_str());
    return 1;
  }
  if (command == "click" && (argc == 5 || argc == 6)) {
    const auto window = display->find(title);
    const int hold_ms = argc == 6 ? std::atoi(argv[5]) : 0;
    bool done = window && display->move_pointer(*window, std::atoi(argv[3]), std::atoi(argv[4]));
    if (done) {
      // The frames that follow the pointer's move end before the press.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      done = display->press(*window, true);
    }
    if (done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
      done = display->press(*window, false);
    }
    if (done) return 0;
    std::fprintf(stderr, "cannot click in the window \"%s\"\n", title.c_str());
    return 1;
  }
  if (command == "move" && argc == 5) {
    const auto window = display->find(title);
    if (window && display->move_pointer(*window, std::atoi(argv[3]), std::atoi(argv[4]))) return 0;
    std::fprintf(stderr, "cannot move the pointer in the window \"%s\"\n", title.c_str());
    return 1;
  }
  if (command == "pixel" && argc == 5) {
    const auto window = display->find(title);
    const auto colour = window ? display->pixel(*window, std::atoi(argv[3]), std::atoi(argv[4])) : std::nullopt;
    if (!colour) {
      std::fprintf(stderr, "no pixel there in the window \"%s\"\n", title.c_str());
      return 1;
    }
    std::printf("%d %d %d\n", colour->r, colour->g, colour->b);
    return 0;
  }
  if (command == "first-frame" && argc >= 6 && std::string(argv[4]) == "--") {
    const std::vector<std::string> program(argv + 5, argv + argc);
    const auto frame = varnokt::x11check::measure_first_frame(*display, title, program, seconds_arg(argv[3]));
    if (!frame) {
      std::fprintf(stderr, "no drawn window \"%s\" in time\n", title.c_str());
      return 1;
    }
    std::printf("first frame after %.1f ms\n", frame->milliseconds);
    if (frame->exit_status < 0) std::fprintf(stderr, "the program did not end after its window was closed\n");
    return frame->exit_status < 0 ? 1 : frame->exit_status;
  }
  return usage();
}
