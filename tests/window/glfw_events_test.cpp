// The GLFW runner's callbacks, as GLFW calls them, through the runners' own
// loop: each input that comes within one frame acts as the same input done
// slowly would.
#include "window/glfw_events.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <optional>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "window/queue_frames.h"
#include "window/window_loop.h"

namespace varnokt {
namespace {

using namespace test::glfw_keys;

class GlfwLoop : public test::WindowLoop {
 protected:
  GlfwLoop() : WindowLoop(kGlfwModifierKeys) {}

  // Callbacks that GLFW calls within one poll, the pointer at
  // `pointer_after` by the time it ends; then, as the runner does, the
  // look after the poll.
  void arrive(const std::function<void(InputQueue&)>& callbacks, ImVec2 pointer_after) {
    arrive_input(
        callbacks ? [&](InputQueue& queue) {
          callbacks(queue);
          on_glfw_events_taken(queue, glfw);
        } : std::function<void(InputQueue&)>(),
        pointer_after);
  }
  void move(InputQueue& queue, ImVec2 to) { on_glfw_cursor_pos(queue, glfw, to.x, to.y); }
  // A click where the pointer is, with no move.
  void click(InputQueue& queue) {
    on_glfw_mouse_button(queue, glfw, 0, kGlfwPress);
    on_glfw_mouse_button(queue, glfw, 0, kGlfwRelease);
  }
  void scroll(InputQueue& queue, double x, double y) { on_glfw_scroll(queue, glfw, x, y); }
  static void key(InputQueue& queue, int code, bool down) {
    on_glfw_key(queue, code, down ? kGlfwPress : kGlfwRelease);
  }

  // GLFW's view of the pointer; glfwGetCursorPos reads the test's pointer.
  GlfwPointer glfw{.reported = {}, .now = [this]() -> GlfwPointerNow {
                     if (cursor_now.x == -FLT_MAX) return std::nullopt;
                     return PointerPos{cursor_now.x, cursor_now.y};
                   }};
};

// Two lists, one above the other, wider and taller than they show.
class TwoLists : public GlfwLoop {
 protected:
  struct List {
    ImRect rect;
    ImVec2 scroll;
  };

  void SetUp() override {
    GlfwLoop::SetUp();
    contents = [this] {
      draw("upper", upper);
      draw("lower", lower);
    };
    arrive({}, cursor_now);
    ASSERT_GT(lower.rect.Min.y, upper.rect.Max.y);
  }
  void draw(const char* id, List& list) {
    ImGui::BeginChild(id, ImVec2(380.0f, 130.0f), true, ImGuiWindowFlags_HorizontalScrollbar);
    if (reset) ImGui::SetScrollX(0.0f), ImGui::SetScrollY(0.0f);
    for (int i = 0; i < 100; ++i)
      ImGui::TextUnformatted("a line of the list, far wider than the list is, so that it scrolls sideways too");
    list.scroll = ImVec2(ImGui::GetScrollX(), ImGui::GetScrollY());
    ImGui::EndChild();
    list.rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  }
  // Both lists back at the top left, the pointer resting on the lower one.
  void rest_on_lower() {
    reset = true;
    arrive([&](InputQueue& queue) { move(queue, lower.rect.GetCenter()); }, lower.rect.GetCenter());
    reset = false;
    arrive({}, lower.rect.GetCenter());
    ASSERT_EQ(lower.scroll.x, 0.0f);
    ASSERT_EQ(lower.scroll.y, 0.0f);
  }

  List upper;
  List lower;
  bool reset = false;
};

// A click on the upper list, a move onto the lower one and a wheel step
// there, all before one frame: the step scrolls the list it was turned over.
TEST_F(TwoLists, AWheelStepScrollsTheListThePointerWasMovedOnto) {
  const ImVec2 on_upper = upper.rect.GetCenter();
  const ImVec2 on_lower = lower.rect.GetCenter();
  arrive(
      [&](InputQueue& queue) {
        move(queue, on_upper);
        click(queue);
        move(queue, on_lower);
        scroll(queue, 0.0, -1.0);
      },
      on_lower);
  EXPECT_EQ(upper.scroll.y, 0.0f);
  EXPECT_GT(lower.scroll.y, 0.0f);
}

// The pointer rests on the lower list and the window moves under it, so that
// the upper list is under the pointer; then the pointer goes back to the
// point GLFW last called back with (GLFW calls nothing) and at once the wheel
// turns: it scrolls the lower list.
TEST_F(TwoLists, AWheelStepAfterThePointerWentBackToWhereGlfwLastSawItScrollsThere) {
  rest_on_lower();
  const ImVec2 on_upper = upper.rect.GetCenter();
  arrive([&](InputQueue& queue) { on_glfw_window_changed(queue, PointerPos{on_upper.x, on_upper.y}); }, on_upper);
  arrive([&](InputQueue& queue) { scroll(queue, 0.0, -1.0); }, lower.rect.GetCenter());
  EXPECT_EQ(upper.scroll.y, 0.0f);
  EXPECT_GT(lower.scroll.y, 0.0f);
}

// A wheel step reads the modifiers it was turned with, whatever was typed
// before it in the same frame: Shift turns it sideways, Ctrl stops it.
TEST_F(TwoLists, AWheelStepHasTheModifiersItWasTurnedWith) {
  struct Case {
    const char* name;
    std::function<void(InputQueue&)> input;
    bool sideways;  // else down
    bool scrolls = true;
  };
  const std::vector<Case> cases = {
      {"Ctrl+C tapped, then a step",
       [&](InputQueue& queue) {
         key(queue, kLeftCtrl, true);
         key(queue, kC, true);
         key(queue, kC, false);
         key(queue, kLeftCtrl, false);
         scroll(queue, 0.0, -1.0);
       },
       false},
      {"a typed, then Shift held and a step",
       [&](InputQueue& queue) {
         key(queue, kA, true);
         on_glfw_char(queue, 'a');
         key(queue, kA, false);
         key(queue, kLeftShift, true);
         scroll(queue, 0.0, -1.0);
       },
       true},
      {"a step with Shift, Shift let go at once",
       [&](InputQueue& queue) {
         key(queue, kLeftShift, true);
         scroll(queue, 0.0, -1.0);
         key(queue, kLeftShift, false);
       },
       true},
      {"a sideways step", [&](InputQueue& queue) { scroll(queue, -1.0, 0.0); }, true},
      {"a sideways step with Shift",
       [&](InputQueue& queue) {
         key(queue, kLeftShift, true);
         scroll(queue, -1.0, 0.0);
       },
       true},
      {"Ctrl held over a step",
       [&](InputQueue& queue) {
         key(queue, kLeftCtrl, true);
         scroll(queue, 0.0, -1.0);
         key(queue, kLeftCtrl, false);
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rest_on_lower();
    arrive(c.input, lower.rect.GetCenter());
    arrive([&](InputQueue& queue) { release_all_keys(queue); }, lower.rect.GetCenter());
    EXPECT_EQ(lower.scroll.x > 0.0f, c.scrolls && c.sideways);
    EXPECT_EQ(lower.scroll.y > 0.0f, c.scrolls && !c.sideways);
    EXPECT_EQ(upper.scroll.x + upper.scroll.y, 0.0f);
  }
}

// Two buttons, A above B, 150 pixels apart.
class TwoButtons : public GlfwLoop {
 protected:
  void SetUp() override {
    GlfwLoop::SetUp();
    contents = [this] {
      ImGui::SetCursorPos(ImVec2(0.0f, 0.0f));
      if (ImGui::Button("A", ImVec2(200.0f, 100.0f))) ++clicks_a;
      a_hovered = ImGui::IsItemHovered();
      ImGui::SetCursorPos(ImVec2(0.0f, 150.0f));
      if (ImGui::Button("B", ImVec2(200.0f, 100.0f))) ++clicks_b;
    };
  }

  inline static const ImVec2 kOnA{100.0f, 50.0f};
  inline static const ImVec2 kOnB{100.0f, 200.0f};
  int clicks_a = 0;
  int clicks_b = 0;
  bool a_hovered = false;
};

// The pointer rests on B; the window moves 150 pixels down under it (X11
// sends no motion for that), and A is under the pointer: a click with no
// move clicks A, which is shown hovered before it.
TEST_F(TwoButtons, AClickAfterTheWindowMovedUnderAStillPointerActsWhereThePointerIs) {
  arrive([&](InputQueue& queue) { move(queue, kOnB); }, kOnB);
  ASSERT_FALSE(a_hovered);
  arrive([&](InputQueue& queue) { on_glfw_window_changed(queue, PointerPos{kOnA.x, kOnA.y}); }, kOnA);
  EXPECT_TRUE(a_hovered);
  arrive([&](InputQueue& queue) { click(queue); }, kOnA);
  EXPECT_EQ(clicks_a, 1);
  EXPECT_EQ(clicks_b, 0);
  // Moved away from under the pointer: nothing is hovered.
  arrive([&](InputQueue& queue) { on_glfw_window_changed(queue, std::nullopt); }, ImVec2(-FLT_MAX, -FLT_MAX));
  EXPECT_FALSE(a_hovered);
}

// The pointer leaves and comes back in where GLFW last saw it, so GLFW calls
// no position callback: a click there still clicks.
TEST_F(TwoButtons, AClickAfterThePointerCameBackInAtTheSamePlaceClicks) {
  arrive([&](InputQueue& queue) { move(queue, kOnA); }, kOnA);
  arrive([&](InputQueue& queue) { on_glfw_cursor_enter(queue, false, {kOnA.x, kOnA.y}); }, ImVec2(-FLT_MAX, -FLT_MAX));
  ASSERT_FALSE(a_hovered);
  arrive(
      [&](InputQueue& queue) {
        on_glfw_cursor_enter(queue, true, {kOnA.x, kOnA.y});
        click(queue);
      },
      kOnA);
  EXPECT_EQ(clicks_a, 1);
}

// The pointer rests on B and the window moves under it, so that A is under
// the pointer; then the pointer goes back onto B at the very point GLFW last
// called back with, so GLFW calls nothing. B shows hovered, and a click
// clicks B: after a pause, or at once in the same poll.
TEST_F(TwoButtons, AClickAfterThePointerWentBackToWhereGlfwLastSawItActsThere) {
  for (const bool at_once : {false, true}) {
    SCOPED_TRACE(at_once ? "the click in the same poll" : "the click after a pause");
    clicks_a = clicks_b = 0;
    arrive([&](InputQueue& queue) { move(queue, kOnB); }, kOnB);
    arrive([&](InputQueue& queue) { on_glfw_window_changed(queue, PointerPos{kOnA.x, kOnA.y}); }, kOnA);
    ASSERT_TRUE(a_hovered);
    if (!at_once) {
      arrive([](InputQueue&) {}, kOnB);
      EXPECT_FALSE(a_hovered);
    }
    arrive([&](InputQueue& queue) { click(queue); }, kOnB);
    EXPECT_EQ(clicks_a, 0);
    EXPECT_EQ(clicks_b, 1);
  }
}

// Characters that come with no key events (an input method, a paste tool),
// then at once a click with no move on another field drawn above: the
// characters stay in the field they were typed into.
TEST_F(GlfwLoop, CharactersTypedBeforeAClickStayInTheirField) {
  std::string first;
  std::string second;
  ImRect first_rect;
  ImRect second_rect;
  ImGuiID first_id = 0;
  const auto field = [](const char* id, std::string& text, ImRect& rect) {
    char buffer[32] = {};
    text.copy(buffer, sizeof(buffer) - 1);
    if (ImGui::InputText(id, buffer, sizeof(buffer))) text = buffer;
    rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    return ImGui::GetItemID();
  };
  contents = [&] {
    first_id = field("##first", first, first_rect);
    field("##second", second, second_rect);
  };
  arrive({}, cursor_now);
  const ImVec2 on_first = first_rect.GetCenter();
  const ImVec2 on_second = second_rect.GetCenter();
  arrive(
      [&](InputQueue& queue) {
        move(queue, on_second);
        click(queue);
      },
      on_second);
  arrive([&](InputQueue& queue) { move(queue, on_first); }, on_first);
  arrive(
      [&](InputQueue& queue) {
        for (const char c : std::string("xyz")) on_glfw_char(queue, static_cast<unsigned int>(c));
        click(queue);
      },
      on_first);
  EXPECT_EQ(second, "xyz");
  EXPECT_EQ(first, "");
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  EXPECT_EQ(g.ActiveId, first_id) << "the click focused the first field";
}

}  // namespace
}  // namespace varnokt
