// Random runs of the pointer over a window that moves, against a model of
// what X11 and GLFW call back: a move is called back only for a point other
// than GLFW's last one, the pointer's entering comes with its point, and a
// window moved under a still pointer sends no motion at all. Whatever the
// run, a click or a wheel step is queued where the pointer is, and after
// each poll so is the pointer.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "window/glfw_events.h"

namespace varnokt {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class PointerOverAMovingWindow {
 public:
  explicit PointerOverAMovingWindow(unsigned seed) : random_(seed) {
    glfw_.now = [this]() -> GlfwPointerNow {
      if (!over_window()) return std::nullopt;
      return in_window();
    };
  }

  void run(int steps) {
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      switch (pick(5)) {
        case 0: move_pointer(); break;
        case 1: move_window(); break;
        case 2: press_or_release(); break;
        case 3: turn_wheel(); break;
        default: poll(); break;
      }
    }
  }

 private:
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  PointerPos in_window() const {
    return {static_cast<float>(screen_x_ - window_x_), static_cast<float>(screen_y_ - window_y_)};
  }
  static bool inside(PointerPos p) { return p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight; }
  bool over_window() const { return inside(in_window()); }
  void note(const std::string& what) { history_ += " " + what; }

  // GLFW's position callback, called only for a new point.
  void report_position() {
    if (glfw_.reported != in_window()) on_glfw_cursor_pos(queue_, glfw_, in_window().x, in_window().y);
  }
  // X11's crossing events: GLFW calls the enter callback, then reports the
  // point of the entering.
  void cross_edge() {
    if (over_window() == glfw_over_) return;
    glfw_over_ = over_window();
    note(glfw_over_ ? "enter" : "leave");
    on_glfw_cursor_enter(queue_, glfw_over_, in_window());
    if (glfw_over_) report_position();
  }

  // A few points a few pixels apart, so that runs come back to GLFW's last
  // point often. While a button is held the window keeps the pointer and
  // hears its moves outside too.
  void move_pointer() {
    screen_x_ = pick(5) * 10;
    screen_y_ = pick(4) * 10;
    note("move " + std::to_string(screen_x_) + "," + std::to_string(screen_y_));
    const bool was_over = glfw_over_;
    cross_edge();
    if ((was_over && over_window()) || (held_ && !over_window())) report_position();
  }

  // The window moves under the pointer, which no motion tells of. The
  // window's own move and the crossing it causes come in either order. Not
  // while a button is held: the window holds the pointer then.
  void move_window() {
    if (held_) return;
    window_x_ = (pick(3) - 1) * 10;
    window_y_ = (pick(3) - 1) * 10;
    note("window " + std::to_string(window_x_) + "," + std::to_string(window_y_));
    if (pick(2) == 0) {
      on_glfw_window_changed(queue_, glfw_.now());
      cross_edge();
    } else {
      cross_edge();
      on_glfw_window_changed(queue_, glfw_.now());
    }
  }

  void press_or_release() {
    if (!over_window() && !held_) return;
    note(held_ ? "release" : "press");
    on_glfw_mouse_button(queue_, glfw_, 0, held_ ? kGlfwRelease : kGlfwPress);
    held_ = !held_;
    EXPECT_EQ(queue_.pointer, std::optional(in_window())) << "a button changed where the pointer was not:" << history_;
  }

  void turn_wheel() {
    if (!over_window()) return;
    note("wheel");
    on_glfw_scroll(queue_, glfw_, 0.0, 1.0);
    EXPECT_EQ(queue_.pointer, std::optional(in_window())) << "the wheel turned where the pointer was not:" << history_;
  }

  // Once the window has lost the pointer, the queue may keep a point
  // outside it as well as "no pointer": neither is over any widget.
  void poll() {
    note("poll");
    on_glfw_events_taken(queue_, glfw_);
    if (over_window() || held_) {
      EXPECT_EQ(queue_.pointer, std::optional(in_window())) << "after a poll:" << history_;
    } else {
      EXPECT_FALSE(inside(queue_.pointer.value_or(kPointerOutside))) << "after a poll:" << history_;
    }
  }

  std::mt19937 random_;
  int screen_x_ = 50;
  int screen_y_ = 50;
  int window_x_ = 0;
  int window_y_ = 0;
  bool glfw_over_ = false;
  bool held_ = false;
  InputQueue queue_{.modifiers = kGlfwModifierKeys};
  GlfwPointer glfw_;
  std::string history_;
};

TEST(GlfwPointerRandom, ClicksAndWheelStepsActWhereThePointerIs) {
  for (unsigned seed = 1; seed <= 5000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PointerOverAMovingWindow(seed).run(40);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace varnokt
