/*
 * Drives an X display from outside a program under test. It finds a top-level window by its name,
 * reads the window's place and pixels, moves the pointer, and sends button and close events; it
 * also times a child program from fork until its window is drawn. Every Display method uses the
 * one Xlib connection held by the Display that open() made, and a move leaves the source empty so
 * only one destructor closes it. Pixels are read from the root window, so a sample is what a
 * screenshot shows, overlapping windows included. measure_first_frame chains fork and exec,
 * wait_drawn, close and wait_exit.
 */
#include "x11_window.h"

#include <csignal>
#include <thread>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace varnokt::x11check {
namespace {

using Clock = std::chrono::steady_clock;

::Display* x(void* d) { return static_cast<::Display*>(d); }

// A window that goes away between two requests is not an error here.
int ignore_errors(::Display*, XErrorEvent*) { return 0; }

// Keeps only the colour bits, so padding bits such as the unused fourth byte of a 32-bit pixel
// cannot make black or white look coloured. For example, with 8-bit masks 0x202020 is neither 0
// nor 0xffffff and counts as drawn.
bool black_or_white(unsigned long pixel, const XImage& image) {
  const unsigned long rgb = pixel & (image.red_mask | image.green_mask | image.blue_mask);
  return rgb == 0 || rgb == (image.red_mask | image.green_mask | image.blue_mask);
}

// Waits for the child to end, up to `timeout`. -1 when it did not.
int wait_exit(pid_t pid, std::chrono::milliseconds timeout) {
  // Polls with WNOHANG every 5 ms rather than blocking, so the wait can end at the deadline. A
  // signal death maps to 128 plus the signal number, the shell's convention; for example, SIGKILL
  // (9) gives 137.
  const auto until = Clock::now() + timeout;
  while (Clock::now() < until) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // waitpid failing, for example because pid is not a child of this process, cannot succeed
    // later, so the poll stops at once.
    if (r < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

// The blocking waitpid after SIGKILL reaps the child, so no zombie is left behind.
void kill_child(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace

std::optional<Display> Display::open() {
  // Installed before the first request, so an X error from a window that vanished makes the call
  // return 0 instead of reaching Xlib's default handler, which ends the process.
  XSetErrorHandler(ignore_errors);
  ::Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return std::nullopt;
  return Display(d);
}

// Leaving the source's pointer null makes its destructor skip XCloseDisplay, so the connection is
// closed once.
Display::Display(Display&& other) noexcept : display_(std::exchange(other.display_, nullptr)) {}

Display::~Display() {
  if (display_ != nullptr) XCloseDisplay(x(display_));
}

std::optional<unsigned long> Display::find(std::string_view title) {
  ::Display* d = x(display_);
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Only direct children of the root are examined. Windows that are unmapped or cannot be queried
  // are skipped, and the loop stops at the first exact name match.
  if (XQueryTree(d, XDefaultRootWindow(d), &root_return, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<unsigned long> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) != 0 && name != nullptr) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  // XQueryTree allocates the children array, and XFetchName allocates the name; both are released
  // with XFree on every path after a successful query.
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<Rect> Display::geometry(unsigned long window) {
  ::Display* d = x(display_);
  XWindowAttributes attributes{};
  // A zero or negative size is rejected, so pixel and picture never build an empty grab.
  if (XGetWindowAttributes(d, window, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
    return std::nullopt;
  Rect r{0, 0, attributes.width, attributes.height};
  Window child = 0;
  // Translates the window's (0, 0) into root coordinates. This gives the left and top that the
  // screen reads in pixel, picture and drawn add to window-relative points.
  if (XTranslateCoordinates(d, window, XDefaultRootWindow(d), 0, 0, &r.left, &r.top, &child) == 0)
    return std::nullopt;
  return r;
}

bool Display::drawn(unsigned long window) {
  ::Display* d = x(display_);
  const auto r = geometry(window);
  if (!r) return false;
  const Window root = XDefaultRootWindow(d);
  // What is on screen there, as a screenshot of the root would show it.
  constexpr int kGrid = 5;
  // Samples the centre of each cell of a 5×5 grid rather than the whole window, so one check costs
  // 25 one-pixel grabs. For example, with left 0 and width 800, the columns are x = 80, 240, 400,
  // 560, 720. The first sample that is not black or white returns true.
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      const int px = r->left + r->width * (2 * i + 1) / (2 * kGrid);
      const int py = r->top + r->height * (2 * j + 1) / (2 * kGrid);
      XImage* image = XGetImage(d, root, px, py, 1, 1, AllPlanes, ZPixmap);
      // A failed grab skips just that sample; only when no sample shows colour is the window
      // judged not drawn.
      if (image == nullptr) continue;
      const unsigned long pixel = image->f.get_pixel(image, 0, 0);
      const bool plain = black_or_white(pixel, *image);
      image->f.destroy_image(image);
      if (!plain) return true;
    }
  return false;
}

bool Display::close(unsigned long window) {
  ::Display* d = x(display_);
  // Closing follows the ICCCM protocol. It only sends the message when the window lists
  // WM_DELETE_WINDOW among its WM_PROTOCOLS, and it returns false otherwise.
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Atom* taken = nullptr;
  int count = 0;
  bool takes_delete = false;
  if (XGetWMProtocols(d, window, &taken, &count) != 0) {
    for (int i = 0; i < count; ++i) takes_delete = takes_delete || taken[i] == delete_window;
    XFree(taken);
  }
  if (!takes_delete) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  // The format must be 32 for the data.l longs to be read as the atom and the timestamp.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(delete_window);
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, window, False, NoEventMask, &event) != 0;
  // XSendEvent only queues the request, so the flush makes sure it reaches the server before the
  // caller goes on.
  XFlush(d);
  return sent;
}

bool Display::move_pointer(unsigned long window, int px, int py) {
  ::Display* d = x(display_);
  // With None as the source window the pointer moves unconditionally, and (px, py) are taken
  // relative to the window's own origin.
  XWarpPointer(d, None, window, 0, 0, 0, 0, px, py);
  // XSync waits until the server has processed the warp, so a following press sees the new
  // position.
  return XSync(d, False) != 0;
}

// Sent to the window as the server would deliver it. There is no XTest
// here, so the button is a synthetic event; the pointer itself really moved.
bool Display::press(unsigned long window, bool down) {
  ::Display* d = x(display_);
  const Window root = XDefaultRootWindow(d);
  XEvent event{};
  XButtonEvent& b = event.xbutton;
  Window child = 0;
  unsigned int mask = 0;
  // Fills the event's root, window and root coordinates from where the pointer really is, so the
  // synthetic button lands at the warped spot.
  if (XQueryPointer(d, window, &b.root, &child, &b.x_root, &b.y_root, &b.x, &b.y, &mask) == 0) return false;
  b.type = down ? ButtonPress : ButtonRelease;
  b.display = d;
  b.window = window;
  b.root = root;
  b.subwindow = None;
  b.time = CurrentTime;
  // The state describes the buttons just before the event: none held for the press, and button 1
  // held for its release.
  b.state = down ? 0 : Button1Mask;
  b.button = Button1;
  b.same_screen = True;
  const bool sent = XSendEvent(d, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event) != 0;
  return XSync(d, False) != 0 && sent;
}

std::optional<Rgb> Display::pixel(unsigned long window, int px, int py) {
  ::Display* d = x(display_);
  const auto r = geometry(window);
  // Bounds are checked against the window's own size, so (width, height) itself is already
  // outside.
  if (!r || px < 0 || py < 0 || px >= r->width || py >= r->height) return std::nullopt;
  XImage* image = XGetImage(d, XDefaultRootWindow(d), r->left + px, r->top + py, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long value = image->f.get_pixel(image, 0, 0);
  // Scales each channel to 0..255 by shifting it down to bit 0 and dividing by the shifted mask.
  // For example, a 5-bit value of 16 gives 16 × 255 / 31 = 131, and an 8-bit 128 stays 128. A zero
  // mask gives 0.
  const auto channel = [value](unsigned long mask) {
    if (mask == 0) return 0;
    unsigned long v = value & mask;
    while ((mask & 1) == 0) {
      mask >>= 1;
      v >>= 1;
    }
    return static_cast<int>(v * 255 / mask);
  };
  const Rgb rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
  image->f.destroy_image(image);
  return rgb;
}

std::optional<std::vector<unsigned char>> Display::picture(unsigned long window, Rect area) {
  ::Display* d = x(display_);
  const auto r = geometry(window);
  if (!r) return std::nullopt;
  // A zero or negative size in area means the whole window, which makes picture(window, Rect{}) a
  // full grab.
  if (area.width <= 0 || area.height <= 0) area = Rect{0, 0, r->width, r->height};
  // The area must lie wholly inside the window; for example, on a 640-wide window, left 600 with
  // width 50 is rejected.
  if (area.left < 0 || area.top < 0 || area.left + area.width > r->width || area.top + area.height > r->height)
    return std::nullopt;
  XImage* image = XGetImage(d, XDefaultRootWindow(d), r->left + area.left, r->top + area.top,
                            static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  // Counts the trailing zero bits of a mask, which is where each channel starts in a pixel value;
  // a zero mask gives shift 0.
  const auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 3);
  // Xvfb's 24-bit screens keep a pixel in 4 bytes, blue first: read them
  // straight, as a whole window is a million pixels.
  const bool bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
                    image->green_mask == 0xff00 && image->blue_mask == 0xff;
  unsigned char* to = rgb.data();
  for (int j = 0; j < area.height; ++j) {
    // Steps by bytes_per_line rather than width times 4, since X rows may carry padding at their
    // ends.
    const auto* row = reinterpret_cast<const unsigned char*>(image->data) + static_cast<long>(j) * image->bytes_per_line;
    for (int i = 0; i < area.width; ++i, to += 3) {
      if (bgrx) {
        to[0] = row[4 * i + 2];
        to[1] = row[4 * i + 1];
        to[2] = row[4 * i];
        continue;
      }
      // The generic path reads each pixel through Xlib and keeps the 8 bits at each channel's
      // lowest position, without the rescaling that pixel() applies.
      const unsigned long value = image->f.get_pixel(image, i, j);
      to[0] = static_cast<unsigned char>((value & image->red_mask) >> rs);
      to[1] = static_cast<unsigned char>((value & image->green_mask) >> gs);
      to[2] = static_cast<unsigned char>((value & image->blue_mask) >> bs);
    }
  }
  image->f.destroy_image(image);
  return rgb;
}

std::optional<unsigned long> Display::wait_drawn(std::string_view title, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  // A do-while makes at least one check even with a zero timeout; the 2 ms sleep bounds how late
  // the first drawn frame can be noticed.
  do {
    if (const auto window = find(title); window && drawn(*window)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (Clock::now() < until);
  return std::nullopt;
}

std::optional<FirstFrame> measure_first_frame(Display& display, std::string_view title,
                                              const std::vector<std::string>& argv,
                                              std::chrono::milliseconds timeout) {
  if (argv.empty()) return std::nullopt;
  std::vector<char*> args;
  // execvp needs mutable char pointers into a null-terminated list; these point into argv's
  // strings, which stay alive through fork and exec.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The clock starts before fork, so the measured time includes fork and exec as well as the
  // program's own start-up.
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips destructors and atexit handlers, so the child
    // never closes the X connection it inherited from the parent. 127 is the shell's "command not
    // found" status.
    _exit(127);
  }
  const auto window = display.wait_drawn(title, timeout);
  if (!window) {
    // With no drawn window in time, the child is killed and reaped before nullopt is returned, so
    // no process outlives the measurement.
    kill_child(pid);
    return std::nullopt;
  }
  FirstFrame result;
  // The time is taken right after the window is seen drawn, before close() and the wait for exit,
  // so only start-up is counted.
  result.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  display.close(*window);
  // The same timeout bounds the wait for exit after the close. When it runs out, the child is
  // killed and exit_status stays -1.
  result.exit_status = wait_exit(pid, timeout);
  if (result.exit_status < 0) kill_child(pid);
  return result;
}

}  // namespace varnokt::x11check
