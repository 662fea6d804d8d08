#include "window/win32_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/imgui_harness.h"
#include "support/runner_pass.h"
#include "window/app_runner.h"
#include "window/queue_frames.h"
#include "window/window_loop.h"

namespace varnokt {
namespace {

using test::frames_until_empty;

constexpr std::uint64_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkDown = 0x28, kVkA = 0x41, kVkV = 0x56,
                        kVkLWin = 0x5B;
constexpr std::uint64_t kMkLButton = 0x0001;  // wParam of a mouse message: the buttons held
// wParam of an XBUTTON message: the side button in the high word.
constexpr std::uint64_t side_button(std::uint64_t which) { return which << 16; }
// lParam of a mouse message: where, in the client area, in two signed words.
constexpr std::int64_t point_lparam(int x, int y) {
  return (static_cast<std::int64_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
// lParam of a key message: its scan code, and the extended-key bit.
constexpr std::int64_t key_lparam(int scan_code, bool extended = false) {
  return (static_cast<std::int64_t>(scan_code) << 16) | (extended ? std::int64_t{1} << 24 : 0);
}

const std::map<int, std::string> kWin32Names = {
    {0x28, "Down"},   {0x41, "A"},      {0xA0, "LShift"}, {0xA1, "RShift"}, {0xA2, "LCtrl"},
    {0xA3, "RCtrl"},  {0xA4, "LAlt"},   {0xA5, "RAlt"},   {0x5B, "LWin"},   {0x10, "Shift?"},
    {0x11, "Ctrl?"},  {0x12, "Alt?"}};

struct Message {
  unsigned message;
  std::uint64_t wparam;
  std::int64_t lparam = 0;
};

// Win+V as Windows may send it: no key-up for the Windows key, which the
// shell took.
const std::vector<Message> kWinV = {{kWmKeyDown, kVkLWin, key_lparam(0x5B, true)},
                                    {kWmKeyDown, kVkV, key_lparam(0x2F)},
                                    {kWmKeyUp, kVkV, key_lparam(0x2F)}};

struct Win32Case {
  const char* name;
  std::vector<Message> messages;
  std::vector<std::string> frames;
};

// The first button message also moves the pointer to its point (0,0 where
// none is given), which ImGui gets a frame before the button.
TEST(InputQueueWin32, QueuesKeyAndCharacterMessagesWithSidedModifiers) {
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
       {"", "M0", ""}},
      {"right and middle clicks",
       {{kWmRButtonDown, 0}, {kWmRButtonUp, 0}, {kWmMButtonDown, 0}, {kWmMButtonUp, 0}},
       {"", "M1", "M2", ""}},
      {"a double click's second press", {{kWmLButtonDown, 0}, {kWmLButtonUp, 0}, {kWmLButtonDblClk, 0}, {kWmLButtonUp, 0}},
       {"", "M0", "", "M0", ""}},
      {"right and middle double clicks",
       {{kWmRButtonDblClk, 0}, {kWmRButtonUp, 0}, {kWmMButtonDblClk, 0}, {kWmMButtonUp, 0}},
       {"", "M1", "M2", ""}},
      {"the side buttons",
       {{kWmXButtonDown, side_button(kXButton1)},
        {kWmXButtonDown, side_button(kXButton2)},
        {kWmXButtonUp, side_button(kXButton1)},
        {kWmXButtonDblClk, side_button(kXButton1)},
        {kWmXButtonUp, side_button(kXButton2)},
        {kWmXButtonUp, side_button(kXButton1)}},
       {"", "M3 M4", "M4", "M3", ""}},
      {"a side button of no known number", {{kWmXButtonDown, side_button(3)}}, {}},
      {"Ctrl+click",
       {{kWmKeyDown, kVkControl, key_lparam(0x1D)},
        {kWmLButtonDown, 0},
        {kWmLButtonUp, 0},
        {kWmKeyUp, kVkControl, key_lparam(0x1D)}},
       {"LCtrl ^ctrl", "LCtrl M0 ^ctrl", "LCtrl ^ctrl", ""}},
  };
  for (const Win32Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputQueue queue{.modifiers = kWin32ModifierKeys};
    for (const Message& m : c.messages) EXPECT_TRUE(queue_win32_message(queue, m.message, m.wparam, m.lparam));
    ImGuiIO io;
    EXPECT_EQ(frames_until_empty(queue, io, kWin32Names), c.frames);
  }
}

// The ImGui backend still gets what is not key, button or wheel input, focus
// loss included, which releases the keys held: their releases go to another
// window. It sees the pointer's moves and its leaving too, which are also
// queued.
TEST(InputQueueWin32, LeavesOtherMessagesToTheBackendAndReleasesHeldKeysOnFocusLoss) {
  InputQueue queue{.modifiers = kWin32ModifierKeys};
  for (const unsigned message : {kWmMouseMove, kWmMouseLeave}) {
    EXPECT_FALSE(queue_win32_message(queue, message, 0, point_lparam(10, 10))) << message;
    EXPECT_FALSE(win32_button_message(message)) << message;
  }
  EXPECT_TRUE(input_queued(queue));
  EXPECT_TRUE(queue_win32_message(queue, kWmKeyDown, kVkControl, key_lparam(0x1D)));
  EXPECT_TRUE(queue_win32_message(queue, kWmKeyDown, kVkDown, key_lparam(0x50, true)));
  EXPECT_FALSE(queue_win32_message(queue, kWmKillFocus, 0, 0));
  ImGuiIO io;
  EXPECT_EQ(frames_until_empty(queue, io, kWin32Names, true),
            (std::vector<std::string>{"Down LCtrl ^ctrl @outside", "@outside"}));
}

// The wheel's messages are queued, in steps of WHEEL_DELTA from a signed
// word; a tilt to the right is ImGui's turn to the right (a negative
// io.MouseWheelH). Their point is on the screen, not in the client area: the
// wheel turns where the pointer last moved.
TEST(InputQueueWin32, QueuesTheWheelInStepsWhereThePointerIs) {
  const auto turn = [](int delta) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(delta)) << 16; };
  struct WheelCase {
    const char* name;
    std::vector<Message> messages;
    std::vector<std::string> frames;
    bool pointer = false;
  };
  const std::vector<WheelCase> cases = {
      {"a step down, then up", {{kWmMouseWheel, turn(-120)}, {kWmMouseWheel, turn(120)}}, {""}},
      {"two steps down", {{kWmMouseWheel, turn(-120)}, {kWmMouseWheel, turn(-120)}}, {"~0,-2"}},
      {"a tilt to the right", {{kWmMouseHWheel, turn(120)}}, {"~-1,0"}},
      {"a tilt to the left", {{kWmMouseHWheel, turn(-240)}}, {"~2,0"}},
      {"a smooth wheel's parts of a step", {{kWmMouseWheel, turn(60)}, {kWmMouseWheel, turn(60)}}, {"~0,1"}},
      {"a turn of nothing", {{kWmMouseWheel, turn(0)}}, {}},
      {"Shift+wheel, Shift let go after it",
       {{kWmKeyDown, kVkShift, key_lparam(0x2A)}, {kWmMouseWheel, turn(-120)}, {kWmKeyUp, kVkShift, key_lparam(0x2A)}},
       {"LShift ^shift ~0,-1", ""}},
      {"a move, a step there, then a move on",
       {{kWmMouseMove, 0, point_lparam(10, 10)},
        {kWmMouseWheel, turn(-120), point_lparam(900, 700)},
        {kWmMouseMove, 0, point_lparam(50, 10)}},
       {"@10,10", "~0,-1 @10,10", "@50,10"},
       true},
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputQueue queue{.modifiers = kWin32ModifierKeys};
    for (const Message& m : c.messages)
      EXPECT_EQ(queue_win32_message(queue, m.message, m.wparam, m.lparam), m.message != kWmMouseMove);
    ImGuiIO io;
    EXPECT_EQ(frames_until_empty(queue, io, kWin32Names, c.pointer), c.frames);
  }
}

// Each button message carries where it happened, in signed words: negative
// or past the window while the window holds the mouse.
TEST(InputQueueWin32, EachButtonChangeActsAtTheMessagesPoint) {
  const std::vector<Win32Case> cases = {
      {"pressed on A, let go on B",
       {{kWmMouseMove, 0, point_lparam(10, 10)},
        {kWmLButtonDown, kMkLButton, point_lparam(10, 10)},
        {kWmMouseMove, kMkLButton, point_lparam(200, 10)},
        {kWmLButtonUp, 0, point_lparam(200, 10)}},
       {"@10,10", "M0 @10,10", "M0 @200,10", "@200,10"}},
      {"a click with no move before it",
       {{kWmRButtonDown, 0, point_lparam(64, 32)}, {kWmRButtonUp, 0, point_lparam(64, 32)}},
       {"@64,32", "M1 @64,32", "@64,32"}},
      {"a drag past the window's top left, held by the capture",
       {{kWmLButtonDown, kMkLButton, point_lparam(5, 5)},
        {kWmMouseLeave, 0, 0},
        {kWmMouseMove, kMkLButton, point_lparam(-30, -2)},
        {kWmLButtonUp, 0, point_lparam(-30, -2)}},
       {"@5,5", "M0 @5,5", "M0 @-30,-2", "@-30,-2"}},
      {"the pointer left", {{kWmMouseMove, 0, point_lparam(3, 4)}, {kWmMouseLeave, 0, 0}}, {"@outside"}},
  };
  for (const Win32Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputQueue queue{.modifiers = kWin32ModifierKeys};
    for (const Message& m : c.messages) queue_win32_message(queue, m.message, m.wparam, m.lparam);
    ImGuiIO io;
    EXPECT_EQ(frames_until_empty(queue, io, kWin32Names, true), c.frames);
  }
}

// A capture lost in a drag (Alt+Tab with a button down) sends the buttons'
// releases elsewhere: the buttons held are released after what is queued.
// The runner's own release of the capture, with none held, queues nothing.
TEST(InputQueueWin32, ACaptureLossReleasesTheButtonsHeld) {
  InputQueue queue{.modifiers = kWin32ModifierKeys};
  EXPECT_FALSE(queue_win32_message(queue, kWmCaptureChanged, 0, 0));
  EXPECT_FALSE(input_queued(queue));
  EXPECT_TRUE(queue_win32_message(queue, kWmLButtonDown, kMkLButton, point_lparam(10, 10)));
  EXPECT_TRUE(queue_win32_message(queue, kWmRButtonDown, 0, point_lparam(10, 10)));
  EXPECT_FALSE(queue_win32_message(queue, kWmCaptureChanged, 0, 0));
  EXPECT_FALSE(mouse_buttons_held(queue));
  ImGuiIO io;
  EXPECT_EQ(frames_until_empty(queue, io, kWin32Names), (std::vector<std::string>{"", "M0 M1", ""}));
}

// The runner holds the mouse capture while the queue leaves a button down.
TEST(InputQueueWin32, TellsButtonMessagesAndWhetherAButtonIsHeld) {
  InputQueue queue{.modifiers = kWin32ModifierKeys};
  for (const unsigned message : {kWmLButtonDown, kWmLButtonUp, kWmLButtonDblClk, kWmRButtonDown, kWmRButtonUp,
                                 kWmRButtonDblClk, kWmMButtonDown, kWmMButtonUp, kWmMButtonDblClk, kWmXButtonDown,
                                 kWmXButtonUp, kWmXButtonDblClk})
    EXPECT_TRUE(win32_button_message(message)) << message;
  for (const unsigned message : {kWmKeyDown, kWmChar, kWmKillFocus}) EXPECT_FALSE(win32_button_message(message));
  EXPECT_FALSE(mouse_buttons_held(queue));
  queue_win32_message(queue, kWmLButtonDown, kMkLButton, 0);
  queue_win32_message(queue, kWmRButtonDown, 0, 0);
  EXPECT_TRUE(mouse_buttons_held(queue));
  queue_win32_message(queue, kWmLButtonUp, 0, 0);
  EXPECT_TRUE(mouse_buttons_held(queue));
  queue_win32_message(queue, kWmRButtonUp, 0, 0);
  EXPECT_FALSE(mouse_buttons_held(queue));
  EXPECT_TRUE(input_queued(queue));  // the frames have yet to take them
}

// Through the runners' own loop pass: a tap on a touchpad, whose press and
// release arrive together before the next frame, clicks a button as a held
// click does; so does each click of a double tap.
TEST(InputQueueWin32, AButtonTappedWithinAFrameClicksThroughTheLoop) {
  test::ImGuiHarness harness;
  const RepaintHandle repaint = make_repaint_signal();
  arm_repaint(*repaint, [] {});
  RunnerLoop loop{.pacer = {}, .input = {.modifiers = kWin32ModifierKeys}};
  int clicks = 0;
  const auto frame = [&] {
    harness.frame([&] {
      ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
      ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
      ImGui::Begin("taps", nullptr, ImGuiWindowFlags_NoDecoration);
      if (ImGui::Button("Tap", ImVec2(200.0f, 100.0f))) ++clicks;
      ImGui::End();
    });
  };
  const auto settle = [&] {
    int frames = 0;
    while (test::headless_pass(loop, *repaint, frame)) ASSERT_LT(++frames, 10 * kMaxSettleFrames);
  };
  const auto taps = [&](int count) {
    ASSERT_TRUE(test::headless_pass(loop, *repaint, frame, [count](InputQueue& keys) {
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
  taps(2);
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
  disarm_repaint(*repaint);
}

// The Windows runner's loop: ImGui_ImplWin32_NewFrame reads the pointer with
// GetCursorPos; `key_held`, where set, is the keyboard's own state the
// Windows runner reads.
class Win32Loop : public test::WindowLoop {
 protected:
  Win32Loop() : WindowLoop(kWin32ModifierKeys) {}

  // Messages that all come within one frame, the pointer at `pointer_after`
  // by the time it starts; then the frames until the loop sleeps.
  void arrive(const std::vector<Message>& messages, ImVec2 pointer_after = ImVec2(-FLT_MAX, -FLT_MAX)) {
    arrive_input(
        [&](InputQueue& queue) {
          for (const Message& m : messages) queue_win32_message(queue, m.message, m.wparam, m.lparam);
        },
        pointer_after);
  }
  // Each message in a frame of its own, as a slow hand sends them, the
  // pointer where the message says.
  void arrive_slowly(const std::vector<Message>& messages) {
    for (const Message& m : messages) {
      const auto word = [&](int shift) {
        return static_cast<float>(static_cast<std::int16_t>((m.lparam >> shift) & 0xFFFF));
      };
      arrive({m}, ImVec2(word(0), word(16)));
    }
  }
};

// A press, a move and a release that all come within one slow frame act
// where each happened, not where the pointer is by then.
TEST_F(Win32Loop, AQueuedClickActsWhereItWasPressedNotWhereThePointerIsWhenItsFrameStarts) {
  int clicks_a = 0;
  int clicks_b = 0;
  contents = [&] {
    ImGui::SetCursorPos(ImVec2(0.0f, 0.0f));
    if (ImGui::Button("A", ImVec2(200.0f, 100.0f))) ++clicks_a;
    ImGui::SetCursorPos(ImVec2(0.0f, 150.0f));
    if (ImGui::Button("B", ImVec2(200.0f, 100.0f))) ++clicks_b;
  };
  arrive({{kWmMouseMove, 0, point_lparam(100, 50)}}, ImVec2(100.0f, 50.0f));
  arrive({{kWmLButtonDown, kMkLButton, point_lparam(100, 50)},
          {kWmMouseMove, kMkLButton, point_lparam(100, 200)},
          {kWmLButtonUp, 0, point_lparam(100, 200)}},
         ImVec2(100.0f, 200.0f));
  EXPECT_EQ(clicks_a, 0) << "let go on B";
  EXPECT_EQ(clicks_b, 0) << "never pressed";
  arrive({{kWmMouseMove, 0, point_lparam(100, 50)},
          {kWmLButtonDown, kMkLButton, point_lparam(100, 50)},
          {kWmLButtonUp, 0, point_lparam(100, 50)},
          {kWmMouseMove, 0, point_lparam(100, 200)}},
         ImVec2(100.0f, 200.0f));
  EXPECT_EQ(clicks_a, 1) << "tapped on A before the pointer went on";
  EXPECT_EQ(clicks_b, 0);
  EXPECT_EQ(ImGui::GetIO().MousePos.y, 200.0f);
}

// A drag of a list's scroll bar that comes within one slow frame, let go off
// the bar and past the window, scrolls the list as far as the same drag done
// slowly: it starts on the bar's grab, where it was pressed, and is seen held
// where it went before it is let go.
TEST_F(Win32Loop, ADragWithinOneFrameScrollsAsFarAsTheSameDragDoneSlowly) {
  float scroll = 0.0f;
  float reset_to = -1.0f;
  ImRect bar;
  contents = [&] {
    ImGui::BeginChild("list", ImVec2(300.0f, 200.0f));
    if (reset_to >= 0.0f) ImGui::SetScrollY(reset_to);
    reset_to = -1.0f;
    for (int i = 0; i < 200; ++i) ImGui::Text("line %d", i);
    scroll = ImGui::GetScrollY();
    ImGuiWindow* list = ImGui::GetCurrentWindow();
    if (list->ScrollbarY) bar = ImGui::GetWindowScrollbarRect(list, ImGuiAxis_Y);
    ImGui::EndChild();
  };
  arrive({}, ImVec2(-FLT_MAX, -FLT_MAX));
  ASSERT_GT(bar.GetHeight(), 0.0f);
  const int x = static_cast<int>(bar.GetCenter().x);
  const int y = static_cast<int>(bar.Min.y) + 4;  // on the grab, at the top
  const std::vector<Message> drag = {{kWmMouseMove, 0, point_lparam(x, y)},
                                     {kWmLButtonDown, kMkLButton, point_lparam(x, y)},
                                     {kWmMouseMove, kMkLButton, point_lparam(x - 150, y + 40)},
                                     {kWmMouseMove, kMkLButton, point_lparam(x - 200, y + 80)},
                                     {kWmLButtonUp, 0, point_lparam(x - 200, y + 80)}};
  const ImVec2 after(static_cast<float>(x - 200), static_cast<float>(y + 80));
  arrive_slowly(drag);
  const float slow = scroll;
  ASSERT_GT(slow, 0.0f);
  reset_to = 0.0f;
  arrive({{kWmMouseMove, 0, point_lparam(x, y)}}, ImVec2(static_cast<float>(x), static_cast<float>(y)));
  ASSERT_EQ(scroll, 0.0f);
  arrive(drag, after);
  EXPECT_EQ(scroll, slow);
}

// A Shift or Windows key whose key-up Windows never sent is released once
// the keyboard reports it up; other keys are trusted to their messages.
TEST(InputQueueWin32, AModifierReportedUpIsReleased) {
  struct Case {
    const char* name;
    std::vector<Message> messages;
    std::vector<int> reported_up;
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      {"Win+V, with no key-up for the Windows key",
       kWinV,
       {0x5B},
       {"LWin ^super", ""}},
      {"both Shifts held, the first let go sends no key-up",
       {{kWmKeyDown, kVkShift, key_lparam(0x2A)},
        {kWmKeyDown, kVkShift, key_lparam(0x36)},
        {kWmKeyUp, kVkShift, key_lparam(0x36)}},
       {0xA0, 0xA1},
       {"LShift RShift ^shift", ""}},
      {"a Shift still held stays down", {{kWmKeyDown, kVkShift, key_lparam(0x2A)}}, {}, {"LShift ^shift"}},
      {"Ctrl is left to its messages", {{kWmKeyDown, kVkControl, key_lparam(0x1D)}}, {0xA2}, {"LCtrl ^ctrl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputQueue queue{.modifiers = kWin32ModifierKeys};
    for (const Message& m : c.messages) queue_win32_message(queue, m.message, m.wparam, m.lparam);
    release_modifiers_reported_up(queue, [&](int key) {
      return std::find(c.reported_up.begin(), c.reported_up.end(), key) == c.reported_up.end();
    });
    ImGuiIO io;
    EXPECT_EQ(frames_until_empty(queue, io, kWin32Names), c.frames);
  }
}

// Through the loop: after Win+V whose Windows key-up never came, Ctrl+A still
// selects a whole field, which ImGui takes only with Ctrl alone.
TEST_F(Win32Loop, CtrlASelectsTheFieldAfterAWindowsKeyWhoseKeyUpNeverCame) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_A] = 0x41;
  io.KeyMap[ImGuiKey_End] = 0x23;  // VK_END
  std::string text = "mouse";
  bool focus = true;
  contents = [&] {
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    char buffer[32] = {};
    text.copy(buffer, sizeof(buffer) - 1);
    if (ImGui::InputText("##text", buffer, sizeof(buffer))) text = buffer;
  };
  key_held = [](int key) { return key != 0x5B; };  // the Windows key is up
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  arrive({});
  arrive({{kWmKeyDown, 0x23, key_lparam(0x4F, true)}, {kWmKeyUp, 0x23, key_lparam(0x4F, true)}});
  ASSERT_EQ(g.InputTextState.ID, g.ActiveId);
  ASSERT_EQ(g.InputTextState.Stb.select_start, g.InputTextState.Stb.select_end) << "focused with all selected";
  arrive(kWinV);
  arrive({{kWmKeyDown, kVkControl, key_lparam(0x1D)},
          {kWmKeyDown, kVkA, key_lparam(0x1E)},
          {kWmKeyUp, kVkA, key_lparam(0x1E)},
          {kWmKeyUp, kVkControl, key_lparam(0x1D)}});
  EXPECT_FALSE(io.KeySuper);
  ASSERT_EQ(g.InputTextState.ID, g.ActiveId);
  EXPECT_EQ(g.InputTextState.Stb.select_start, 0);
  EXPECT_EQ(g.InputTextState.Stb.select_end, 5);
}

}  // namespace
}  // namespace varnokt
