#pragma once
// Watches and closes a program's window on an X display from outside the
// program, for the GUI checks and the start-up benchmark: the program itself
// reads no command line and no environment of its own, so nothing inside it
// can be told to stop or to report its first frame.
//
// A window counts as drawn once some pixel of it on screen is neither black
// nor white: an X server without a window manager shows the empty root (and
// an OpenGL window before its first buffer swap) in black and white only,
// while every frame of the program clears to a dark grey and paints its
// panels. Closing sends WM_DELETE_WINDOW, as a window manager's close button
// does; the program then ends the way it does when a person closes it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnokt::x11check {

// A window's place on screen, in pixels from the top left of the root.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class Display {
 public:
  // The display named by DISPLAY; nullopt when it cannot be opened.
  static std::optional<Display> open();
  Display(Display&& other) noexcept;
  Display& operator=(Display&&) = delete;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  // A viewable top-level window whose WM_NAME is `title`.
  std::optional<unsigned long> find(std::string_view title);
  std::optional<Rect> geometry(unsigned long window);
  bool drawn(unsigned long window);
  // Sends WM_DELETE_WINDOW. False when the window does not take it.
  bool close(unsigned long window);

  // The pointer and its primary button, as a person uses them: the pointer
  // moves to (x, y) from the window's top left; the button goes down or up
  // where the pointer is. Each returns once the X server has taken it.
  bool move_pointer(unsigned long window, int x, int y);
  bool press(unsigned long window, bool down);

  // The colour on screen at (x, y) from the window's top left, as a
  // screenshot would show it.
  std::optional<Rgb> pixel(unsigned long window, int x, int y);

  // What is on screen in `area` (from the window's top left; the whole
  // window when its size is 0), as RGB bytes row by row.
  std::optional<std::vector<unsigned char>> picture(unsigned long window, Rect area);

  // Polls until a window named `title` is drawn, or the time is up.
  std::optional<unsigned long> wait_drawn(std::string_view title, std::chrono::milliseconds timeout);

 private:
  explicit Display(void* display) : display_(display) {}
  void* display_;
};

struct FirstFrame {
  double milliseconds = 0.0;  // from just before the program's start
  int exit_status = -1;       // after the close; -1 when it did not end in time
};

// Starts `argv`, waits for its window `title` to be drawn, closes it and
// waits for the program to end. nullopt when no drawn window came in time
// (the program is then killed).
std::optional<FirstFrame> measure_first_frame(Display& display, std::string_view title,
                                              const std::vector<std::string>& argv,
                                              std::chrono::milliseconds timeout);

}  // namespace varnokt::x11check
