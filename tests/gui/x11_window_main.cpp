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
//   varnokt_x11_window quiet TITLE MS SECONDS [AREA]
//       until the window's picture (or AREA of it, WIDTHxHEIGHT+X+Y from its
//       top left) has not changed for MS milliseconds; exit 1 if that takes
//       longer than SECONDS
//   varnokt_x11_window until-pixel TITLE X Y R,G,B TOLERANCE SECONDS
//       until the colour at (X, Y) is R,G,B within TOLERANCE per channel;
//       prints the last colour seen as "R,G,B" and exits 1 if none matched
//       in time
//   varnokt_x11_window shot TITLE FILE [AREA]
//       writes the window's picture (or AREA of it) to FILE as a PPM
//   varnokt_x11_window until-shot TITLE FILE SECONDS [AREA] [LAST]
//       until the picture in AREA is the PPM FILE; exit 1 if it is not in
//       time, the last picture written to LAST
//   varnokt_x11_window changed TITLE FILE SECONDS [AREA]
//       until the picture in AREA differs from the PPM FILE; exit 1 if it
//       does not in time
//   varnokt_x11_window first-frame TITLE SECONDS -- PROGRAM [ARGS...]
//       starts the program, prints the milliseconds until its window is
//       drawn, closes it and exits with the program's exit status
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x11_window.h"

namespace {

using varnokt::x11check::Display;
using varnokt::x11check::Rect;
using Clock = std::chrono::steady_clock;
using Picture = std::vector<unsigned char>;

// How often the waits below look at the screen: often enough to see every
// frame that stays up a while, seldom enough to leave the program its CPU
// (a whole window is 4 MB to copy each time).
std::chrono::milliseconds poll_every(Rect area) {
  const bool small = area.width > 0 && area.width * area.height <= 250 * 700;
  return std::chrono::milliseconds(small ? 20 : 60);
}

std::chrono::milliseconds seconds_arg(const char* text) {
  return std::chrono::milliseconds(static_cast<long long>(std::atof(text) * 1000.0));
}

// WIDTHxHEIGHT+X+Y; the whole window when empty.
std::optional<Rect> area_arg(const char* text) {
  Rect r;
  if (text == nullptr || *text == 0) return r;
  if (std::sscanf(text, "%dx%d+%d+%d", &r.width, &r.height, &r.left, &r.top) != 4) return std::nullopt;
  return r;
}

// Until the picture has not changed for `still`; false when that takes
// longer than `timeout` or the window is gone.
bool wait_quiet(Display& display, unsigned long window, Rect area, std::chrono::milliseconds still,
                std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  auto last = display.picture(window, area);
  auto since = Clock::now();
  while (last) {
    if (Clock::now() - since >= still) return true;
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(poll_every(area));
    auto now = display.picture(window, area);
    if (now != last) {
      last = std::move(now);
      since = Clock::now();
    }
  }
  return false;
}

// Polls the picture until `done` says so: false when the time runs out or
// the window goes first. `last` holds the last picture seen.
template <class Done>
bool poll_picture(Display& display, unsigned long window, Rect area, std::chrono::milliseconds timeout,
                  Done done, std::optional<Picture>& last) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    last = display.picture(window, area);
    if (last && done(*last)) return true;
    if (!last || Clock::now() >= until) return false;
    std::this_thread::sleep_for(poll_every(area));
  }
}

bool write_ppm(const std::string& path, const Picture& rgb, int width, int height) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << width << " " << height << "\n255\n";
  file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(file);
}

// The pixels of a PPM that write_ppm wrote, with its size.
std::optional<Picture> read_ppm(const std::string& path, int& width, int& height) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int depth = 0;
  if (!(file >> magic >> width >> height >> depth) || magic != "P6" || depth != 255) return std::nullopt;
  file.get();
  Picture rgb((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) return std::nullopt;
  return rgb;
}

int usage() {
  std::fprintf(stderr,
               "usage: varnokt_x11_window wait TITLE SECONDS | geometry TITLE | close TITLE | "
               "click TITLE X Y [HOLD_MS] | move TITLE X Y | pixel TITLE X Y | quiet TITLE MS SECONDS [AREA] | "
               "until-pixel TITLE X Y R,G,B TOLERANCE SECONDS | shot TITLE FILE [AREA] | "
               "until-shot TITLE FILE SECONDS [AREA] [LAST] | changed TITLE FILE SECONDS [AREA] | first-frame TITLE SECONDS -- PROGRAM [ARGS...]\n");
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
      // The frames that follow the pointer's move end before the press; a
      // window that keeps drawing (a job's spinner) gets the press anyway.
      wait_quiet(*display, *window, Rect{}, std::chrono::milliseconds(100), std::chrono::milliseconds(1000));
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
  if (command == "quiet" && (argc == 5 || argc == 6)) {
    const auto window = display->find(title);
    const auto area = area_arg(argc == 6 ? argv[5] : nullptr);
    const auto still = std::chrono::milliseconds(std::atoi(argv[3]));
    if (window && area && wait_quiet(*display, *window, *area, still, seconds_arg(argv[4]))) return 0;
    std::fprintf(stderr, "the window \"%s\" did not stay unchanged for %s ms within %s s\n", title.c_str(), argv[3],
                 argv[4]);
    return 1;
  }
  if (command == "until-pixel" && argc == 8) {
    const auto window = display->find(title);
    int r = 0, g = 0, b = 0;
    if (!window || std::sscanf(argv[5], "%d,%d,%d", &r, &g, &b) != 3) return usage();
    const Rect area{std::atoi(argv[3]), std::atoi(argv[4]), 1, 1};
    const int tolerance = std::atoi(argv[6]);
    const auto near = [tolerance](int a, int want) { return a >= want - tolerance && a <= want + tolerance; };
    std::optional<Picture> last;
    const bool matched = poll_picture(
        *display, *window, area, seconds_arg(argv[7]),
        [&](const Picture& p) { return near(p[0], r) && near(p[1], g) && near(p[2], b); }, last);
    if (last) std::printf("%d,%d,%d\n", (*last)[0], (*last)[1], (*last)[2]);
    return matched ? 0 : 1;
  }
  if (command == "shot" && (argc == 4 || argc == 5)) {
    const auto window = display->find(title);
    auto area = area_arg(argc == 5 ? argv[4] : nullptr);
    // No area: the whole window, whose size the picture is written with.
    if (window && area && area->width == 0) {
      const auto whole = display->geometry(*window);
      area = whole ? std::optional(Rect{0, 0, whole->width, whole->height}) : std::nullopt;
    }
    const auto picture = window && area ? display->picture(*window, *area) : std::nullopt;
    if (picture && write_ppm(argv[3], *picture, area->width, area->height)) return 0;
    std::fprintf(stderr, "cannot take the picture of the window \"%s\"\n", title.c_str());
    return 1;
  }
  if ((command == "until-shot" && argc >= 5 && argc <= 7) || (command == "changed" && (argc == 5 || argc == 6))) {
    const auto window = display->find(title);
    const auto area = area_arg(argc >= 6 ? argv[5] : nullptr);
    int width = 0, height = 0;
    const auto want = read_ppm(argv[3], width, height);
    if (!window || !area || !want) {
      std::fprintf(stderr, "no window \"%s\" or no picture %s\n", title.c_str(), argv[3]);
      return 1;
    }
    const bool same = command == "until-shot";
    std::optional<Picture> last;
    if (poll_picture(*display, *window, *area, seconds_arg(argv[4]), [&](const Picture& p) { return (p == *want) == same; },
                     last))
      return 0;
    if (argc == 7 && last) write_ppm(argv[6], *last, width, height);
    return 1;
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
