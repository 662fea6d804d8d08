// The console's command row, headless: Enter in the field and the Send
// button submit; a blank line changes nothing.
#include "console/console_view.h"

#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "support/imgui_harness.h"
#include "support/imgui_text.h"
#include "support/sim_machine.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// The bench is attached in SetUp, and draw passes its VID:PID so commands reach it. Rect recording
// lets the tests find the field and the Send button by key.
class ConsoleView : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    sim::attach_console_bench(*machine, machine->add_controller(2).root_hub(), 1);
    set_rect_recording(true);
  }
  // Recording is switched off before the base fixture tears the machine down.
  void TearDown() override {
    set_rect_recording(false);
    SimMachineTest::TearDown();
  }
  void draw() {
    test::begin_test_window("puppet", ImVec2(900, 600));
    draw_transfer_console(input, history, captures, 0x1209, 0xC0DE);
    ImGui::End();
  }
  void frame() {
    harness.frame([&] { draw(); });
  }
  // A frame is drawn first so the widget's rect is recorded before the click.
  void click(std::string_view key) {
    frame();
    const auto rect = recorded_rect(key);
    ASSERT_TRUE(rect) << key;
    harness.click(rect->GetCenter(), [&] { draw(); });
  }
  // Clicking focuses the field, and the extra frame lets the typed characters reach input before
  // Enter is pressed.
  void type_and_enter(std::string_view text) {
    click("console_input");
    harness.type(text);
    frame();
    harness.press_key(ImGuiKey_Enter, [&] { draw(); });
  }

  test::ImGuiHarness harness;
  std::string input;
  ConsoleHistory history;
  CaptureList captures;
};

TEST_F(ConsoleView, EnterInTheFieldRunsTheCommandOnce) {
  // The surrounding spaces are trimmed from the stored command, and the field is cleared.
  type_and_enter("  claim  ");
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0], (ConsoleEntry{"claim", "Interface claiming not needed on Windows WinUSB"}));
  EXPECT_EQ(input, "");
  // Further frames without a key press must not submit the command again.
  frame();
  frame();
  EXPECT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(captures_snapshot(captures).size(), 1u);
}

TEST_F(ConsoleView, SendRunsWhatIsTyped) {
  input = "bulk-in 81 4";
  // Send submits whatever input holds; the field need not have focus.
  click("console_send");
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0].reply, "[4 bytes] deadbeef");
  EXPECT_EQ(input, "");
}

TEST_F(ConsoleView, ABlankLineKeepsItsBlanks) {
  // A blank line is ignored both by Enter and by Send, and the field keeps its spaces.
  type_and_enter("   ");
  click("console_send");
  EXPECT_TRUE(history.entries.empty());
  EXPECT_EQ(input, "   ");
}

TEST_F(ConsoleView, HistoryShowsEachCommandAndReply) {
  std::string text;
  harness.frame([&] {
    test::begin_test_window("puppet", ImVec2(900, 600));
    text = test::logged_text([&] { draw_console_history(history); });
    ImGui::End();
  });
  // With no entries, a placeholder line is drawn in place of blocks.
  EXPECT_NE(text.find("No transfers yet"), std::string::npos);
  history.entries = {{"claim", "Interface claiming not needed on Windows WinUSB"}, {"ctrl C0 03 0 0", "[0 bytes]"}};
  harness.frame([&] {
    test::begin_test_window("puppet", ImVec2(900, 600));
    text = test::logged_text([&] { draw_console_history(history); });
    ImGui::End();
  });
  // Entries are drawn oldest first, each with a marker and its reply.
  const auto first = text.find("claim"), second = text.find("ctrl C0 03 0 0");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(text.find("\xE2\x96\xB6"), std::string::npos);
  EXPECT_NE(text.find("Interface claiming not needed"), std::string::npos);
}

// Every block is followed by the same gap, the last one included, so the
// history ends as far below its last block as the blocks stand apart.
TEST_F(ConsoleView, EveryHistoryBlockHasTheGapAfterIt) {
  history.entries = {{"claim", "Interface claiming not needed on Windows WinUSB"}, {"ctrl C0 03 0 0", "[0 bytes]"},
                     {"release", "Interface release not needed on Windows WinUSB"}};
  float end = 0.0f;
  harness.frame([&] {
    test::begin_test_window("puppet", ImVec2(900, 600));
    // The group lets GetItemRectMax report the bottom of the whole history, including the gap
    // after the last block.
    ImGui::BeginGroup();
    draw_console_history(history);
    ImGui::EndGroup();
    end = ImGui::GetItemRectMax().y;
    ImGui::End();
  });
  // The gap expected between blocks is the style's item spacing plus 2.
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  std::vector<ImRect> blocks;
  for (int i = 0; i < 3; ++i) {
    const auto r = recorded_rect(fmt::format("console_block_{}", i));
    ASSERT_TRUE(r) << i;
    blocks.push_back(*r);
  }
  EXPECT_FLOAT_EQ(blocks[1].Min.y - blocks[0].Max.y, spacing + 2.0f);
  EXPECT_FLOAT_EQ(blocks[2].Min.y - blocks[1].Max.y, spacing + 2.0f);
  EXPECT_FLOAT_EQ(end - blocks[2].Max.y, spacing + 2.0f) << "the gap after the last block";
}

}  // namespace
}  // namespace varnokt
