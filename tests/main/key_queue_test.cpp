/*
 * Tests the queue that stands between the window's input events and ImGui. Key, button and
 * character events are queued as they arrive, either as GLFW codes or as Win32 messages turned
 * into sided keys, buttons and characters. apply_queued_keys then hands them to an ImGuiIO one
 * frame at a time. frame_state turns what the io holds after each hand-over into a short string,
 * and frames_until_empty repeats the hand-over until keys_queued is false, giving one string per
 * frame to compare with each case's expected list. The Win32 tests also check which messages the
 * queue takes, the releases queued on focus and capture loss, and that a tap within one frame
 * still clicks through the runner's loop.
 */
#include "main/key_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "main/app_runner.h"
#include "support/imgui_harness.h"
#include "support/runner_pass.h"

namespace varnokt {
namespace {

// GLFW's codes for the keys these tests use.
constexpr int kA = 65, kB = 66, kC = 67, kDown = 264;
constexpr int kLeftShift = 340, kLeftCtrl = 341, kLeftAlt = 342, kLeftSuper = 343, kRightCtrl = 345;

// What ImGui is handed in one frame: the keys down, the mouse buttons down
// (M0 the left), the modifiers, and the characters, e.g. "LCtrl A ^ctrl",
// "LCtrl M0 ^ctrl" or "B 'b'".
std::string frame_state(ImGuiIO& io, const std::map<int, std::string>& names) {
  // Keys come first, in the map's order, which is ascending code, so A (65) precedes LCtrl (341)
  // in "A LCtrl ^ctrl". Then come the mouse buttons, the four modifier flags, and the frame's
  // characters as one quoted UTF-8 run. Keys and buttons stay in the io between calls, so a frame
  // that only releases everything reads as an empty string.
  std::string out;
  const auto add = [&out](std::string_view part) {
    if (!out.empty()) out += ' ';
    out += part;
  };
  for (const auto& [code, name] : names)
    if (io.KeysDown[code]) add(name);
  constexpr std::array<const char*, kMouseButtons> kButtonNames = {"M0", "M1", "M2", "M3", "M4"};
  for (int button = 0; button < kMouseButtons; ++button)
    if (io.MouseDown[button]) add(kButtonNames[static_cast<std::size_t>(button)]);
  if (io.KeyCtrl) add("^ctrl");
  if (io.KeyShift) add("^shift");
  if (io.KeyAlt) add("^alt");
  if (io.KeySuper) add("^super");
  if (!io.InputQueueCharacters.empty()) {
    std::string text = "'";
    for (const ImWchar c : io.InputQueueCharacters) {
      char utf8[5];
      text += ImTextCharToUtf8(utf8, static_cast<unsigned int>(c));
    }
    add(text + "'");
  }
  io.InputQueueCharacters.resize(0);  // as NewFrame takes them
  return out;
}

// The frames it takes to hand the whole queue over, one state each.
std::vector<std::string> frames_until_empty(KeyQueue& queue, ImGuiIO& io, const std::map<int, std::string>& names) {
  std::vector<std::string> frames;
  // The cap of 20 frames ends a queue that never empties. Each round must hand something over:
  // apply_queued_keys returns a count that is 0 when it took nothing.
  while (keys_queued(queue) && frames.size() < 20) {
    EXPECT_GT(apply_queued_keys(queue, io), 0) << "a frame handed nothing over";
    frames.push_back(frame_state(io, names));
  }
  return frames;
}

// Only these codes are reported by frame_state; any other key down in the io leaves no trace in
// the strings.
const std::map<int, std::string> kGlfwNames = {{kA, "A"},          {kB, "B"},         {kC, "C"},
                                               {kDown, "Down"},    {kLeftShift, "LShift"}, {kLeftCtrl, "LCtrl"},
                                               {kLeftAlt, "LAlt"}, {kLeftSuper, "LSuper"}, {kRightCtrl, "RCtrl"}};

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
struct Frame {};  // a frame is drawn here, before the inputs after it arrive
using Input = std::variant<Press, Release, ButtonPress, ButtonRelease, char32_t, Frame>;

struct QueueCase {
  const char* name;
  std::vector<Input> inputs;
  std::vector<std::string> frames;  // each frame's state, until the queue is empty
};

TEST(KeyQueue, HandsEachKeyAtMostOneChangePerFrameInOrder) {
  // In these cases each frame takes the queue's entries in order and stops before one that would
  // change a key or button already changed in it. In "typed ab", A's release waits, so it shares
  // the second frame with B's press and 'b'. In "typed aa", the second press of A needs a frame
  // with A up in between. A press of a key already down changes nothing, so repeats and their
  // characters fall into one frame. A release of something already up, and codes out of range,
  // queue nothing.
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
       {"LCtrl M0 ^ctrl", "LCtrl ^ctrl", ""}},
      {"Ctrl+click, Ctrl let go first: it waits for the press's frame to pass",
       {Press{kLeftCtrl}, ButtonPress{0}, Release{kLeftCtrl}, ButtonRelease{0}},
       {"LCtrl M0 ^ctrl", ""}},
      {"a key tapped and a click, in order", {Press{kA}, Release{kA}, ButtonPress{0}, ButtonRelease{0}},
       {"A", "M0", ""}},
      {"a press of a button still down, its release gone elsewhere",
       {ButtonPress{0}, Frame{}, ButtonPress{0}, ButtonRelease{0}},
       {"M0", "", "M0", ""}},
      {"a release of a button that is up", {ButtonRelease{2}}, {}},
      {"buttons out of range", {ButtonPress{-1}, ButtonPress{kMouseButtons}, ButtonRelease{-1}}, {}},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The modifier table tells the queue which codes set io.KeyCtrl, KeyShift, KeyAlt and
    // KeySuper. A fresh queue and ImGuiIO for each case keep the cases apart.
    KeyQueue queue{.modifiers = kGlfwModifierKeys};
    ImGuiIO io;
    std::vector<std::string> frames;
    for (const Input& input : c.inputs) {
      if (const auto* press = std::get_if<Press>(&input)) queue_key(queue, press->key, true);
      if (const auto* release = std::get_if<Release>(&input)) queue_key(queue, release->key, false);
      if (const auto* press = std::get_if<ButtonPress>(&input)) queue_mouse_button(queue, press->button, true);
      if (const auto* release = std::get_if<ButtonRelease>(&input)) queue_mouse_button(queue, release->button, false);
      if (const auto* ch = std::get_if<char32_t>(&input)) queue_character(queue, static_cast<std::uint32_t>(*ch));
      // A Frame marker hands over what the queue lets into one frame now, before the later inputs
      // are queued, as a frame drawn between events would.
      if (std::holds_alternative<Frame>(input)) {
        apply_queued_keys(queue, io);
        frames.push_back(frame_state(io, kGlfwNames));
      }
    }
    for (std::string& frame : frames_until_empty(queue, io, kGlfwNames)) frames.push_back(std::move(frame));
    EXPECT_EQ(frames, c.frames);
  }
}

// A frame that changes no key leaves the modifiers as they were.
TEST(KeyQueue, CharactersAloneLeaveTheModifiers) {
  // io.KeyCtrl is set by hand with no key held. A frame that takes only a character returns 1 and
  // must leave the flag as it was, not recompute it from the keys, which would clear it.
  KeyQueue queue{.modifiers = kGlfwModifierKeys};
  ImGuiIO io;
  io.KeyCtrl = true;
  queue_character(queue, 'x');
  EXPECT_EQ(apply_queued_keys(queue, io), 1);
  EXPECT_TRUE(io.KeyCtrl);
  EXPECT_EQ(apply_queued_keys(queue, io), 0);
}

TEST(KeyQueue, ReleasingAllKeysReleasesTheHeldOnesAfterWhatIsQueued) {
  KeyQueue queue{.modifiers = kGlfwModifierKeys};
  ImGuiIO io;
  queue_key(queue, kLeftCtrl, true);
  queue_key(queue, kA, true);
  queue_key(queue, kA, false);
  // release_all_keys queues Ctrl's release behind the queued A press and release, so the first
  // frame still shows Ctrl down with A. Afterwards the queue's down set is empty, and a second
  // call has nothing to release.
  release_all_keys(queue);
  EXPECT_EQ(frames_until_empty(queue, io, kGlfwNames), (std::vector<std::string>{"A LCtrl ^ctrl", ""}));
  EXPECT_TRUE(queue.down.none());
  release_all_keys(queue);
  EXPECT_FALSE(keys_queued(queue));
}

// --- Win32 messages ----------------------------------------------------------

constexpr std::uint64_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkDown = 0x28, kVkA = 0x41;
constexpr unsigned kWmMouseMove = 0x0200, kWmMouseWheel = 0x020A, kWmMouseHWheel = 0x020E;
constexpr std::uint64_t kMkLButton = 0x0001;  // wParam of a mouse message: the buttons held
// wParam of an XBUTTON message: the side button in the high word.
constexpr std::uint64_t side_button(std::uint64_t which) { return which << 16; }
// lParam of a mouse message: where, in the client area.
constexpr std::int64_t point_lparam(int x, int y) { return (static_cast<std::int64_t>(y) << 16) | x; }
// lParam of a key message: its scan code, and the extended-key bit.
constexpr std::int64_t key_lparam(int scan_code, bool extended = false) {
  // The scan code goes in bits 16 to 23 and the extended flag in bit 24, so key_lparam(0x1D, true)
  // is 0x011D0000. The auto-repeat case adds bit 30 by hand.
  return (static_cast<std::int64_t>(scan_code) << 16) | (extended ? std::int64_t{1} << 24 : 0);
}

// Sided codes for the keys a frame may show, plus the generic Shift, Ctrl and Alt codes marked
// with a question mark. No expected frame contains the generic ones, so each case also checks that
// only sided codes reach the io.
const std::map<int, std::string> kWin32Names = {
    {0x28, "Down"},   {0x41, "A"},      {0xA0, "LShift"}, {0xA1, "RShift"}, {0xA2, "LCtrl"},
    {0xA3, "RCtrl"},  {0xA4, "LAlt"},   {0xA5, "RAlt"},   {0x5B, "LWin"},   {0x10, "Shift?"},
    {0x11, "Ctrl?"},  {0x12, "Alt?"}};

struct Message {
  unsigned message;
  std::uint64_t wparam;
  // Left at 0 where a case needs no position or scan code.
  std::int64_t lparam = 0;
};

struct Win32Case {
  const char* name;
  std::vector<Message> messages;
  std::vector<std::string> frames;
};

TEST(KeyQueueWin32, QueuesKeyAndCharacterMessagesWithSidedModifiers) {
  // The expected frames show how the queue reads each message. Ctrl goes left or right by the
  // extended bit and Shift by its scan code, and a system-key Alt counts like any key. A key down
  // with bit 30 set while the key is down merges into the same frame, two UTF-16 units join into
  // one character, and a double-click message counts as a press. The side buttons become M3 and M4
  // by the high word of wParam. A zero character, a code past the table and an unknown side button
  // queue nothing.
  const std::vector<Win32Case> cases = {
      {"Down tapped", {{kWmKeyDown, kVkDown, key_lparam(0x50, true)}, {kWmKeyUp, kVkDown, key_lparam(0x50, true)}},
       {"Down", ""}},
      {"Ctrl+A tapped",
       {{kWmKeyDown, kVkControl, key_lparam(0x1D)},
        {kWmKeyDown, kVkA, key_lparam(0x1E)},
        {kWmKeyUp, kVkA, key_lparam(0x1E)},
        {kWmKeyUp, kVkControl, key_lparam(0x1D)}},
       {"A LCtrl ^ctrl", ""}},
      {"the right Ctrl by the extended bit",
       {{kWmKeyDown, kVkControl, key_lparam(0x1D, true)}, {kWmKeyUp, kVkControl, key_lparam(0x1D, true)}},
       {"RCtrl ^ctrl", ""}},
      {"either Shift by its scan code",
       {{kWmKeyDown, kVkShift, key_lparam(0x2A)}, {kWmKeyDown, kVkShift, key_lparam(0x36)}},
       {"LShift RShift ^shift"}},
      {"Alt as a system key, AltGr extended",
       {{kWmSysKeyDown, kVkMenu, key_lparam(0x38)},
        {kWmSysKeyUp, kVkMenu, key_lparam(0x38)},
        {kWmKeyDown, kVkMenu, key_lparam(0x38, true)}},
       {"LAlt ^alt", "RAlt ^alt"}},
      {"auto-repeat",
       {{kWmKeyDown, kVkA, key_lparam(0x1E)},
        {kWmChar, 'a'},
        {kWmKeyDown, kVkA, key_lparam(0x1E) | (std::int64_t{1} << 30)},
        {kWmChar, 'a'},
        {kWmKeyUp, kVkA, key_lparam(0x1E)}},
       {"A 'aa'", ""}},
      {"a character in two UTF-16 units", {{kWmChar, 0xD83D}, {kWmChar, 0xDD0A}}, {"'🔊'"}},
      {"a zero character", {{kWmChar, 0}}, {}},
      {"a key code past the table", {{kWmKeyDown, 0x1FF}}, {}},
      {"a left click", {{kWmLButtonDown, kMkLButton, point_lparam(130, 56)}, {kWmLButtonUp, 0, point_lparam(130, 56)}},
       {"M0", ""}},
      {"right and middle clicks",
       {{kWmRButtonDown, 0}, {kWmRButtonUp, 0}, {kWmMButtonDown, 0}, {kWmMButtonUp, 0}},
       {"M1", "M2", ""}},
      {"a double click's second press", {{kWmLButtonDown, 0}, {kWmLButtonUp, 0}, {kWmLButtonDblClk, 0}, {kWmLButtonUp, 0}},
       {"M0", "", "M0", ""}},
      {"right and middle double clicks",
       {{kWmRButtonDblClk, 0}, {kWmRButtonUp, 0}, {kWmMButtonDblClk, 0}, {kWmMButtonUp, 0}},
       {"M1", "M2", ""}},
      {"the side buttons",
       {{kWmXButtonDown, side_button(kXButton1)},
        {kWmXButtonDown, side_button(kXButton2)},
        {kWmXButtonUp, side_button(kXButton1)},
        {kWmXButtonDblClk, side_button(kXButton1)},
        {kWmXButtonUp, side_button(kXButton2)},
        {kWmXButtonUp, side_button(kXButton1)}},
       {"M3 M4", "M4", "M3", ""}},
      {"a side button of no known number", {{kWmXButtonDown, side_button(3)}}, {}},
      {"Ctrl+click",
       {{kWmKeyDown, kVkControl, key_lparam(0x1D)},
        {kWmLButtonDown, 0},
        {kWmLButtonUp, 0},
        {kWmKeyUp, kVkControl, key_lparam(0x1D)}},
       {"LCtrl M0 ^ctrl", "LCtrl ^ctrl", ""}},
  };
  for (const Win32Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyQueue queue{.modifiers = kWin32ModifierKeys};
    // The queue takes every message here, including the ones that queue nothing.
    for (const Message& m : c.messages) EXPECT_TRUE(queue_win32_message(queue, m.message, m.wparam, m.lparam));
    ImGuiIO io;
    EXPECT_EQ(frames_until_empty(queue, io, kWin32Names), c.frames);
  }
}

// The ImGui backend still gets what is not key or button input, focus loss
// included, which releases the keys held: their releases go to another
// window. The mouse's moves and wheels go to the backend too.
TEST(KeyQueueWin32, LeavesOtherMessagesToTheBackendAndReleasesHeldKeysOnFocusLoss) {
  KeyQueue queue{.modifiers = kWin32ModifierKeys};
  for (const unsigned message : {kWmMouseMove, kWmMouseWheel, kWmMouseHWheel}) {
    // wParam carries a wheel delta of 120 in its high word, yet these messages stay with the
    // backend: each returns false, none is a button message, and none queues anything.
    EXPECT_FALSE(queue_win32_message(queue, message, std::uint64_t{120} << 16, point_lparam(10, 10))) << message;
    EXPECT_FALSE(win32_button_message(message)) << message;
  }
  EXPECT_FALSE(keys_queued(queue));
  EXPECT_TRUE(queue_win32_message(queue, kWmKeyDown, kVkControl, key_lparam(0x1D)));
  EXPECT_TRUE(queue_win32_message(queue, kWmKeyDown, kVkDown, key_lparam(0x50, true)));
  // Focus loss returns false so the backend still sees it, yet it queues releases of the held Ctrl
  // and Down. Those releases come after the presses, which is why the second frame is empty.
  EXPECT_FALSE(queue_win32_message(queue, kWmKillFocus, 0, 0));
  ImGuiIO io;
  EXPECT_EQ(frames_until_empty(queue, io, kWin32Names), (std::vector<std::string>{"Down LCtrl ^ctrl", ""}));
}

// A capture lost in a drag (Alt+Tab with a button down) sends the buttons'
// releases elsewhere: the buttons held are released after what is queued.
// The runner's own release of the capture, with none held, queues nothing.
TEST(KeyQueueWin32, ACaptureLossReleasesTheButtonsHeld) {
  KeyQueue queue{.modifiers = kWin32ModifierKeys};
  // With no button held, the capture change queues nothing. After two presses it queues both
  // releases, and mouse_buttons_held turns false at once, before any frame has taken them.
  EXPECT_FALSE(queue_win32_message(queue, kWmCaptureChanged, 0, 0));
  EXPECT_FALSE(keys_queued(queue));
  EXPECT_TRUE(queue_win32_message(queue, kWmLButtonDown, kMkLButton, point_lparam(10, 10)));
  EXPECT_TRUE(queue_win32_message(queue, kWmRButtonDown, 0, point_lparam(10, 10)));
  EXPECT_FALSE(queue_win32_message(queue, kWmCaptureChanged, 0, 0));
  EXPECT_FALSE(mouse_buttons_held(queue));
  ImGuiIO io;
  EXPECT_EQ(frames_until_empty(queue, io, kWin32Names), (std::vector<std::string>{"M0 M1", ""}));
}

// The runner holds the mouse capture while the queue leaves a button down.
TEST(KeyQueueWin32, TellsButtonMessagesAndWhetherAButtonIsHeld) {
  KeyQueue queue{.modifiers = kWin32ModifierKeys};
  for (const unsigned message : {kWmLButtonDown, kWmLButtonUp, kWmLButtonDblClk, kWmRButtonDown, kWmRButtonUp,
                                 kWmRButtonDblClk, kWmMButtonDown, kWmMButtonUp, kWmMButtonDblClk, kWmXButtonDown,
                                 kWmXButtonUp, kWmXButtonDblClk})
    EXPECT_TRUE(win32_button_message(message)) << message;
  for (const unsigned message : {kWmKeyDown, kWmChar, kWmKillFocus}) EXPECT_FALSE(win32_button_message(message));
  // mouse_buttons_held follows the messages as they are queued, not what ImGui has been handed. It
  // turns false as soon as the last button's release is queued, while keys_queued stays true.
  EXPECT_FALSE(mouse_buttons_held(queue));
  queue_win32_message(queue, kWmLButtonDown, kMkLButton, 0);
  queue_win32_message(queue, kWmRButtonDown, 0, 0);
  EXPECT_TRUE(mouse_buttons_held(queue));
  queue_win32_message(queue, kWmLButtonUp, 0, 0);
  EXPECT_TRUE(mouse_buttons_held(queue));
  queue_win32_message(queue, kWmRButtonUp, 0, 0);
  EXPECT_FALSE(mouse_buttons_held(queue));
  EXPECT_TRUE(keys_queued(queue));  // the frames have yet to take them
}

// Through the runners' own loop pass: a tap on a touchpad, whose press and
// release arrive together before the next frame, clicks a button as a held
// click does; so does each click of a double tap.
TEST(KeyQueueWin32, AButtonTappedWithinAFrameClicksThroughTheLoop) {
  test::ImGuiHarness harness;
  const RepaintHandle repaint = make_repaint_signal();
  arm_repaint(*repaint, [] {});
  // The runner loop carries its own key queue with the Win32 modifier table, and headless_pass
  // feeds input into it through its callback.
  RunnerLoop loop{.pacer = {}, .keys = {.modifiers = kWin32ModifierKeys}};
  int clicks = 0;
  const auto frame = [&] {
    harness.frame([&] {
      ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
      ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
      ImGui::Begin("taps", nullptr, ImGuiWindowFlags_NoDecoration);
      // A 200 by 100 button at the window's top left, so the point (100, 50) lies inside it.
      if (ImGui::Button("Tap", ImVec2(200.0f, 100.0f))) ++clicks;
      ImGui::End();
    });
  };
  // Runs passes until the loop would sleep, with a bound so that a loop that never settles fails
  // instead of hanging.
  const auto settle = [&] {
    int frames = 0;
    while (test::headless_pass(loop, *repaint, frame)) ASSERT_LT(++frames, 10 * kMaxSettleFrames);
  };
  // All of a tap's messages are queued in one pass, before any frame; settle then runs the frames
  // the queue splits them over.
  const auto taps = [&](int count) {
    ASSERT_TRUE(test::headless_pass(loop, *repaint, frame, [count](KeyQueue& keys) {
      for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(queue_win32_message(keys, kWmLButtonDown, kMkLButton, point_lparam(100, 50)));
        EXPECT_TRUE(queue_win32_message(keys, kWmLButtonUp, 0, point_lparam(100, 50)));
      }
    }));
    settle();
  };
  harness.move_mouse(ImVec2(100.0f, 50.0f));
  settle();
  ASSERT_EQ(clicks, 0);
  taps(1);
  EXPECT_EQ(clicks, 1);
  // Two taps in one pass must give two more clicks, so the second press of a double tap is not
  // lost, and the button must end up released.
  taps(2);
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
  disarm_repaint(*repaint);
}

}  // namespace
}  // namespace varnokt
