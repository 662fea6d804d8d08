/*
 * Table-driven tests of the input queue's frames, under GLFW key codes. Each case is a list of
 * inputs, one variant alternative per kind, and the text each frame should show. frames_of feeds
 * the inputs to the queue_* functions, draws a frame at each Frame marker and then draws frames
 * until the queue is empty. Each frame's state is rendered by frame_state and compared with the
 * expected list. The later tests set ImGuiIO fields directly to check what a frame leaves
 * untouched, and what releasing all keys queues.
 */
#include "window/input_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <imgui.h>

#include "window/queue_frames.h"

namespace varnokt {
namespace {

using test::frame_state;
using test::frames_until_empty;

using namespace test::glfw_keys;

// Only the keys in this map show up in a frame's text. frame_state walks the map in code order, so
// A (65) is always written before LCtrl (341), and Down (264) before LShift (340).
const std::map<int, std::string> kGlfwNames = {{kA, "A"},          {kB, "B"},         {kC, "C"},
                                               {kDown, "Down"},    {kLeftShift, "LShift"}, {kLeftCtrl, "LCtrl"},
                                               {kLeftAlt, "LAlt"}, {kLeftSuper, "LSuper"}, {kRightCtrl, "RCtrl"}};

// Each of these structs is one alternative of Input. Key and button codes are passed on as given,
// out-of-range ones included, so that the queue's own range checks are tested.
struct Press {
  int key;
};
struct Release {
  int key;
};
struct ButtonPress {
  int button;
};
struct ButtonRelease {
  int button;
};
// Pointer coordinates, handed to queue_pointer_move as a PointerPos; a negative value is a point
// past the window's top or left edge.
struct Move {
  float x;
  float y;
};
struct Left {};   // the pointer left the window
struct Wheel {
  float x;
  float y;
};
struct Frame {};  // a frame is drawn here, before the inputs after it arrive
using Input = std::variant<Press, Release, ButtonPress, ButtonRelease, char32_t, Move, Left, Wheel, Frame>;

// An empty frames list means no frame was drawn: there was no Frame marker and nothing was left
// queued for frames_until_empty to hand over.
struct QueueCase {
  const char* name;
  std::vector<Input> inputs;
  std::vector<std::string> frames;  // each frame's state, until the queue is empty
};

// Queues the inputs as they come, drawing a frame at each Frame{}, then
// draws frames until the queue is empty.
std::vector<std::string> frames_of(const std::vector<Input>& inputs, bool pointer) {
  // A fresh queue and ImGuiIO on every call, so no key, button or pointer state carries from one
  // case to the next.
  InputQueue queue{.modifiers = kGlfwModifierKeys};
  ImGuiIO io;
  std::vector<std::string> frames;
  // The input holds exactly one alternative, so at most one of these branches runs for it.
  for (const Input& input : inputs) {
    if (const auto* press = std::get_if<Press>(&input)) queue_key(queue, press->key, true);
    if (const auto* release = std::get_if<Release>(&input)) queue_key(queue, release->key, false);
    if (const auto* press = std::get_if<ButtonPress>(&input)) queue_mouse_button(queue, press->button, true);
    if (const auto* release = std::get_if<ButtonRelease>(&input)) queue_mouse_button(queue, release->button, false);
    if (const auto* ch = std::get_if<char32_t>(&input)) queue_character(queue, static_cast<std::uint32_t>(*ch));
    if (const auto* move = std::get_if<Move>(&input)) queue_pointer_move(queue, {move->x, move->y});
    if (std::holds_alternative<Left>(input)) queue_pointer_left(queue);
    if (const auto* wheel = std::get_if<Wheel>(&input)) queue_wheel(queue, {wheel->x, wheel->y});
    // A frame drawn in the middle of the inputs hands over only what is queued by then.
    // frame_state also clears the characters and the wheel, so they are not shown again in the
    // next frame.
    if (std::holds_alternative<Frame>(input)) {
      apply_queued_input(queue, io);
      frames.push_back(frame_state(io, kGlfwNames, pointer));
    }
  }
  // frames_until_empty stops after 20 frames and fails any frame that hands nothing over, so a
  // queue that never drains shows up as a failure rather than a hang.
  for (std::string& frame : frames_until_empty(queue, io, kGlfwNames, pointer)) frames.push_back(std::move(frame));
  return frames;
}

// Traced example: for "Ctrl after a key's press waits", Down's press takes the first frame. Ctrl's
// press cannot join Down's press, but it does go with Down's release, which gives "LCtrl ^ctrl".
// Likewise "typed aa" needs four frames because the second press of A is a second change of the
// same key.
TEST(InputQueue, HandsEachKeyAtMostOneChangePerFrameInOrder) {
  const std::vector<QueueCase> cases = {
      {"a tap", {Press{kDown}, Release{kDown}}, {"Down", ""}},
      {"Ctrl+A tapped", {Press{kLeftCtrl}, Press{kA}, Release{kA}, Release{kLeftCtrl}}, {"A LCtrl ^ctrl", ""}},
      {"Ctrl+A tapped, Ctrl let go first", {Press{kLeftCtrl}, Press{kA}, Release{kLeftCtrl}, Release{kA}},
       {"A LCtrl ^ctrl", ""}},
      {"Ctrl taken in a frame of its own, then A tapped and Ctrl let go",
       {Press{kLeftCtrl}, Frame{}, Press{kA}, Release{kLeftCtrl}, Release{kA}},
       {"LCtrl ^ctrl", "A LCtrl ^ctrl", ""}},
      {"Ctrl after a key's press waits, after a release it does not",
       {Press{kDown}, Press{kLeftCtrl}, Release{kDown}, Release{kLeftCtrl}},
       {"Down", "LCtrl ^ctrl", ""}},
      {"Ctrl+A then Ctrl+C, Ctrl held",
       {Press{kLeftCtrl}, Press{kA}, Release{kA}, Press{kC}, Release{kC}, Release{kLeftCtrl}},
       {"A LCtrl ^ctrl", "C LCtrl ^ctrl", ""}},
      {"the right Ctrl", {Press{kRightCtrl}, Release{kRightCtrl}}, {"RCtrl ^ctrl", ""}},
      {"every modifier",
       {Press{kLeftShift}, Press{kLeftAlt}, Press{kLeftSuper}},
       {"LShift LAlt LSuper ^shift ^alt ^super"}},
      {"typed ab", {Press{kA}, U'a', Release{kA}, Press{kB}, U'b', Release{kB}}, {"A 'a'", "B 'b'", ""}},
      {"typed aa", {Press{kA}, U'a', Release{kA}, Press{kA}, U'a', Release{kA}}, {"A 'a'", "", "A 'a'", ""}},
      {"a held key's repeats", {Press{kA}, U'a', Press{kA}, U'a', Press{kA}, U'a', Release{kA}}, {"A 'aaa'", ""}},
      {"characters with no keys", {U'é', U'🔊'}, {"'é🔊'"}},
      {"a release of a key that is up", {Release{kA}}, {}},
      {"codes out of range", {Press{-1}, Press{kKeyCodes}, Release{-1}}, {}},
      {"a click", {ButtonPress{0}, ButtonRelease{0}}, {"M0", ""}},
      {"a double click", {ButtonPress{0}, ButtonRelease{0}, ButtonPress{0}, ButtonRelease{0}}, {"M0", "", "M0", ""}},
      {"two buttons at once", {ButtonPress{0}, ButtonPress{1}, ButtonRelease{0}, ButtonRelease{1}}, {"M0 M1", ""}},
      {"Ctrl+click: Ctrl is still down when the click lands on the release",
       {Press{kLeftCtrl}, ButtonPress{0}, ButtonRelease{0}, Release{kLeftCtrl}},
       {"LCtrl ^ctrl", "LCtrl M0 ^ctrl", "LCtrl ^ctrl", ""}},
      {"Ctrl+click, Ctrl let go first: the click lands without it, as it was done",
       {Press{kLeftCtrl}, ButtonPress{0}, Release{kLeftCtrl}, ButtonRelease{0}},
       {"LCtrl ^ctrl", "LCtrl M0 ^ctrl", "M0", ""}},
      {"a key tapped and a click, in order", {Press{kA}, Release{kA}, ButtonPress{0}, ButtonRelease{0}},
       {"A", "", "M0", ""}},
      {"a press of a button still down, its release gone elsewhere",
       {ButtonPress{0}, Frame{}, ButtonPress{0}, ButtonRelease{0}},
       {"M0", "", "M0", ""}},
      {"a release of a button that is up", {ButtonRelease{2}}, {}},
      {"buttons out of range", {ButtonPress{-1}, ButtonPress{kMouseButtons}, ButtonRelease{-1}}, {}},
  };
  // SCOPED_TRACE puts the failing case's name on each mismatch.
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // None of these cases moves the pointer, so the frames are compared without the pointer part.
    EXPECT_EQ(frames_of(c.inputs, false), c.frames);
  }
}

// A click keeps its place among the keys and characters, and acts where it
// was pressed: the characters typed before it reach their field first, what
// is typed after it goes where it put the focus, and the pointer's moves
// after a press wait for the press's frame.
TEST(InputQueue, AClickWaitsForTheInputBeforeItAndActsWhereItWasPressed) {
  // The pointer is shown in these cases, and it reads "@outside" until the first Move. A Move
  // before a press gets a frame of its own, so "a click, then typed a" takes five frames: the
  // move, the press, the release, A with its character, and A's release.
  const std::vector<QueueCase> cases = {
      {"typed ab, then a click elsewhere",
       {Press{kA}, U'a', Release{kA}, Press{kB}, U'b', Release{kB}, Move{300, 40}, ButtonPress{0}, ButtonRelease{0}},
       {"A 'a' @outside", "B 'b' @outside", "@300,40", "M0 @300,40", "@300,40"}},
      {"characters with no keys, then a click", {U'x', U'y', Move{5, 6}, ButtonPress{0}, ButtonRelease{0}},
       {"'xy' @5,6", "M0 @5,6", "@5,6"}},
      {"a click, then typed a", {Move{5, 6}, ButtonPress{0}, ButtonRelease{0}, Press{kA}, U'a', Release{kA}},
       {"@5,6", "M0 @5,6", "@5,6", "A 'a' @5,6", "@5,6"}},
      {"a character typed while the button is down waits for the press's frame",
       {Move{5, 6}, ButtonPress{0}, U'x', ButtonRelease{0}},
       {"@5,6", "M0 @5,6", "M0 'x' @5,6", "@5,6"}},
      {"pressed on A, let go on B", {Move{10, 10}, ButtonPress{0}, Move{200, 10}, ButtonRelease{0}},
       {"@10,10", "M0 @10,10", "M0 @200,10", "@200,10"}},
      {"a drag: the moves in a row are one, seen held before the release",
       {Move{10, 10}, ButtonPress{0}, Move{20, 30}, Move{40, 60}, Move{80, 90}, ButtonRelease{0}},
       {"@10,10", "M0 @10,10", "M0 @80,90", "@80,90"}},
      {"a double click where it was pressed",
       {Move{7, 8}, ButtonPress{0}, ButtonRelease{0}, ButtonPress{0}, ButtonRelease{0}, Move{100, 100}},
       {"@7,8", "M0 @7,8", "@7,8", "M0 @7,8", "@7,8", "@100,100"}},
      {"a move to where the pointer is is none", {Move{3, 4}, Frame{}, Move{3, 4}}, {"@3,4"}},
      {"Shift held over a click",
       {Press{kLeftShift}, Move{9, 9}, ButtonPress{0}, ButtonRelease{0}, Release{kLeftShift}},
       {"LShift ^shift @9,9", "LShift M0 ^shift @9,9", "LShift ^shift @9,9", "@9,9"}},
      {"the pointer left the window", {Move{3, 4}, Frame{}, Left{}}, {"@3,4", "@outside"}},
      {"the pointer left in a drag: the drag goes on past the edge",
       {Move{3, 4}, ButtonPress{0}, Left{}, Move{-20, 4}, ButtonRelease{0}},
       {"@3,4", "M0 @3,4", "M0 @-20,4", "@-20,4"}},
  };
  // Each case is traced by name, as in the test above.
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frames_of(c.inputs, true), c.frames);
  }
}

// A wheel step keeps its place among the pointer's moves and the buttons,
// and has the modifiers it was turned with: a modifier's change after it
// waits, and a sideways step with Shift held goes where ImGui then reads a
// sideways turn.
TEST(InputQueue, AWheelStepKeepsItsPlaceAndItsModifiers) {
  // "steps in a row are one turn" sums (0,-1), (0,-1) and (1,0) into one frame showing "~1,-2". In
  // "a sideways step with Shift held" the step is (-1,0), yet it is expected in io.MouseWheel,
  // shown as "~0,-1".
  const std::vector<QueueCase> cases = {
      {"a click, then a step", {Move{5, 6}, ButtonPress{0}, ButtonRelease{0}, Wheel{0, -1}},
       {"@5,6", "M0 @5,6", "@5,6", "~0,-1 @5,6"}},
      {"a step, then a click", {Move{5, 6}, Wheel{0, -1}, ButtonPress{0}, ButtonRelease{0}},
       {"@5,6", "~0,-1 @5,6", "M0 @5,6", "@5,6"}},
      {"a step, then a move", {Move{5, 6}, Frame{}, Wheel{0, -1}, Move{50, 6}}, {"@5,6", "~0,-1 @5,6", "@50,6"}},
      {"steps in a row are one turn", {Wheel{0, -1}, Wheel{0, -1}, Wheel{1, 0}}, {"~1,-2 @outside"}},
      {"a turn of nothing", {Wheel{0, 0}}, {}},
      {"Ctrl+C tapped, then a step",
       {Press{kLeftCtrl}, Press{kC}, Release{kC}, Release{kLeftCtrl}, Wheel{0, -1}},
       {"C LCtrl ^ctrl @outside", "~0,-1 @outside"}},
      {"typed a, then Shift held and a step",
       {Press{kA}, U'a', Release{kA}, Press{kLeftShift}, Wheel{0, -1}},
       {"A 'a' @outside", "LShift ^shift ~0,-1 @outside"}},
      {"Shift held after a step waits", {Wheel{0, -1}, Press{kLeftShift}}, {"~0,-1 @outside", "LShift ^shift @outside"}},
      {"other keys and characters after a step do not", {Wheel{0, -1}, Press{kDown}, U'x'},
       {"Down 'x' ~0,-1 @outside"}},
      {"a sideways step with Shift held", {Press{kLeftShift}, Wheel{-1, 0}}, {"LShift ^shift ~0,-1 @outside"}},
  };
  // Each wheel case is traced by name and compared with the pointer shown.
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frames_of(c.inputs, true), c.frames);
  }
}

// Until the queue has seen the mouse, ImGui's mouse is left as it is.
TEST(InputQueue, KeysAloneLeaveImGuisMouseAlone) {
  // io is given a pointer position and a held button before anything is queued, so a change made
  // by a frame would show.
  InputQueue queue{.modifiers = kGlfwModifierKeys};
  ImGuiIO io;
  io.MousePos = ImVec2(12.0f, 34.0f);
  io.MouseDown[0] = true;
  queue_key(queue, kA, true);
  // Only a key was queued, so this frame has seen no mouse input.
  apply_queued_input(queue, io);
  EXPECT_EQ(io.MousePos.x, 12.0f);
  EXPECT_TRUE(io.MouseDown[0]);
}

// A frame that changes no key leaves the modifiers as they were.
TEST(InputQueue, CharactersAloneLeaveTheModifiers) {
  // KeyCtrl is set by hand, with no Ctrl key queued, so any frame that rewrote the modifiers would
  // clear it.
  InputQueue queue{.modifiers = kGlfwModifierKeys};
  ImGuiIO io;
  io.KeyCtrl = true;
  queue_character(queue, 'x');
  // apply_queued_input returns how many inputs it handed over: 1 for the single character here.
  EXPECT_EQ(apply_queued_input(queue, io), 1);
  EXPECT_TRUE(io.KeyCtrl);
  // With the queue empty, a frame hands over 0 inputs.
  EXPECT_EQ(apply_queued_input(queue, io), 0);
}

// release_all_keys queues Ctrl's release behind A's press and release. The first frame therefore
// still shows Ctrl held with A, and Ctrl's release comes with A's release in the second frame.
TEST(InputQueue, ReleasingAllKeysReleasesTheHeldOnesAfterWhatIsQueued) {
  InputQueue queue{.modifiers = kGlfwModifierKeys};
  ImGuiIO io;
  queue_key(queue, kLeftCtrl, true);
  queue_key(queue, kA, true);
  queue_key(queue, kA, false);
  release_all_keys(queue);
  EXPECT_EQ(frames_until_empty(queue, io, kGlfwNames), (std::vector<std::string>{"A LCtrl ^ctrl", ""}));
  // By now the queue's own held-key set is empty, so the second release_all_keys has nothing to
  // release and queues nothing.
  EXPECT_TRUE(queue.down.none());
  release_all_keys(queue);
  EXPECT_FALSE(input_queued(queue));
}

}  // namespace
}  // namespace varnokt
