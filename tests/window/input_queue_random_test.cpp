// Random runs of input through the queue, frames drawn between them at
// random, against what ImGui must see whatever the order: every change of a
// key or button in a frame of its own, a click or a wheel step with the
// pointer and the modifiers it came with, typed text whole and never in the
// frame of a click, and in the end the state the input left.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <imgui.h>

#include "window/input_queue.h"
#include "window/queue_frames.h"

namespace varnokt {
namespace {

using namespace test::glfw_keys;

constexpr int kRightShift = 344;
constexpr std::array kKeys = {kA, kC, kLeftShift, kRightShift, kLeftCtrl, kLeftAlt, kLeftSuper};
const std::array kPoints = {PointerPos{10, 10}, PointerPos{10, 200}, PointerPos{300, 10}, PointerPos{-5, 40}};

struct Modifiers {
  bool ctrl = false, shift = false, alt = false, super = false;
  bool operator==(const Modifiers&) const = default;
};

Modifiers modifiers_of(const std::bitset<kKeyCodes>& down) {
  const ModifierKeys& m = kGlfwModifierKeys;
  const auto either = [&](const std::array<int, 2>& keys) { return down[static_cast<std::size_t>(keys[0])] || down[static_cast<std::size_t>(keys[1])]; };
  return {either(m.ctrl), either(m.shift), either(m.alt), either(m.super)};
}

void PrintTo(const Modifiers& m, std::ostream* out) {
  *out << (m.ctrl ? "ctrl " : "") << (m.shift ? "shift " : "") << (m.alt ? "alt " : "") << (m.super ? "super " : "") << "held";
}

bool is_modifier(int key) { return key != kA && key != kC; }

// A queued input, with the modifiers held and the pointer as they were when
// it came.
struct Sent {
  QueuedInput input;
  Modifiers modifiers;
  std::optional<PointerPos> pointer;
};

class RandomInput {
 public:
  explicit RandomInput(unsigned seed) : random_(seed) {}

  void run(int steps) {
    for (int step = 0; step < steps; ++step) {
      send_one();
      if (chance(3)) frame();
    }
    for (int frames = 0; input_queued(queue_) && frames < 4 * steps; ++frames) frame();
    ASSERT_FALSE(input_queued(queue_)) << "the queue never drained";
    check_final_state();
  }

 private:
  bool chance(int one_in) { return std::uniform_int_distribution<int>(1, one_in)(random_) == 1; }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  void send_one() {
    const std::size_t before = queue_.pending.size();
    switch (pick(8)) {
      case 0:
      case 1:
        queue_key(queue_, kKeys[static_cast<std::size_t>(pick(kKeys.size()))], chance(2));
        break;
      case 2: {
        const auto c = static_cast<std::uint32_t>('a' + pick(26));
        typed_ += static_cast<char>(c);
        queue_character(queue_, c);
        break;
      }
      case 3:
        queue_mouse_button(queue_, pick(2), chance(2));
        break;
      case 4:
        queue_pointer_move(queue_, kPoints[static_cast<std::size_t>(pick(kPoints.size()))]);
        break;
      case 5:
        if (chance(3)) queue_pointer_left(queue_);
        else if (chance(2)) release_all_keys(queue_);
        else release_all_buttons(queue_);
        break;
      default:
        queue_wheel(queue_, {.x = static_cast<float>(pick(3) - 1), .y = static_cast<float>(pick(3) - 1)});
        break;
    }
    // What this call queued, with the state it left: the button's own
    // release before a press of it comes with the same modifiers and place.
    for (std::size_t i = before; i < queue_.pending.size(); ++i)
      sent_.push_back({queue_.pending[i], modifiers_of(queue_.down), queue_.pointer});
  }

  void frame() {
    const bool queued = input_queued(queue_);
    const std::optional<PointerPos> pointer_before = queue_.pointer_handed;
    const int handed = apply_queued_input(queue_, io_);
    if (queued) {
      ASSERT_GT(handed, 0) << "a frame with input queued handed nothing over";
    }
    ASSERT_LE(static_cast<std::size_t>(handed), sent_.size() - next_);
    const Modifiers seen{io_.KeyCtrl, io_.KeyShift, io_.KeyAlt, io_.KeySuper};
    const std::optional<PointerPos> pointer =
        queue_.pointer_handed ? std::optional(PointerPos{io_.MousePos.x, io_.MousePos.y}) : std::nullopt;
    std::bitset<kKeyCodes> keys_changed;
    std::bitset<kMouseButtons> buttons_changed;
    bool typed = false;
    bool wheel = false;
    for (int i = 0; i < handed; ++i) {
      const Sent& sent = sent_[next_++];
      using Kind = QueuedInput::Kind;
      const std::string what = "input " + std::to_string(next_ - 1) + " of kind " +
                               std::to_string(static_cast<int>(sent.input.kind));
      switch (sent.input.kind) {
        case Kind::KeyPress:
        case Kind::KeyRelease:
          EXPECT_FALSE(keys_changed[sent.input.value]) << what << ": a key changed twice in a frame";
          keys_changed.set(sent.input.value);
          typed = true;
          EXPECT_EQ(io_.KeysDown[sent.input.value], sent.input.kind == Kind::KeyPress) << what;
          // Ctrl+A is read with the modifiers of A's frame.
          if (sent.input.kind == Kind::KeyPress && !is_modifier(static_cast<int>(sent.input.value))) {
            EXPECT_EQ(seen, sent.modifiers) << what << ": a key's modifiers";
          }
          break;
        case Kind::Character:
        case Kind::Utf16Unit:
          typed = true;
          break;
        case Kind::ButtonPress:
        case Kind::ButtonRelease:
          EXPECT_FALSE(buttons_changed[sent.input.value]) << what << ": a button changed twice in a frame";
          buttons_changed.set(sent.input.value);
          EXPECT_EQ(io_.MouseDown[sent.input.value], sent.input.kind == Kind::ButtonPress) << what;
          expect_as_it_came(sent, seen, pointer_before, pointer, what + ": a click");
          break;
        case Kind::Move:
          break;
        case Kind::Wheel:
          wheel = true;
          expect_as_it_came(sent, seen, pointer_before, pointer, what + ": a wheel step");
          break;
      }
    }
    EXPECT_FALSE(typed && buttons_changed.any()) << "typing and a click in one frame";
    EXPECT_FALSE(wheel && buttons_changed.any()) << "a wheel step and a click in one frame";
    for (const ImWchar c : io_.InputQueueCharacters) received_ += static_cast<char>(c);
    io_.InputQueueCharacters.resize(0);
    io_.MouseWheel = io_.MouseWheelH = 0.0f;
  }

  // A click or a wheel step acts with the modifiers it came with, where the
  // pointer was, in a frame the pointer did not move in (ImGui finds the
  // window under the pointer from the frame before).
  static void expect_as_it_came(const Sent& sent, const Modifiers& seen, const std::optional<PointerPos>& pointer_before,
                                const std::optional<PointerPos>& pointer, const std::string& what) {
    EXPECT_EQ(seen, sent.modifiers) << what << " with other modifiers";
    if (!sent.pointer) return;
    EXPECT_EQ(pointer, sent.pointer) << what << " elsewhere";
    if (pointer_before) {
      EXPECT_EQ(pointer_before, sent.pointer) << what << " in the frame of a move";
    }
  }

  void check_final_state() {
    EXPECT_EQ(received_, typed_);
    for (const int key : kKeys) EXPECT_EQ(io_.KeysDown[key], queue_.down[static_cast<std::size_t>(key)]) << "key " << key;
    EXPECT_EQ(Modifiers(io_.KeyCtrl, io_.KeyShift, io_.KeyAlt, io_.KeySuper), modifiers_of(queue_.down));
    if (queue_.mouse_seen) {
      for (int b = 0; b < 2; ++b) EXPECT_EQ(io_.MouseDown[b], queue_.buttons_down[static_cast<std::size_t>(b)]) << "button " << b;
    }
    if (queue_.pointer) {
      EXPECT_EQ((PointerPos{io_.MousePos.x, io_.MousePos.y}), *queue_.pointer);
    }
  }

  std::mt19937 random_;
  InputQueue queue_{.modifiers = kGlfwModifierKeys};
  ImGuiIO io_;
  std::vector<Sent> sent_;
  std::size_t next_ = 0;
  std::string typed_;
  std::string received_;
};

TEST(InputQueueRandom, EveryRunReachesImGuiAsItCame) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomInput(seed).run(60);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace varnokt
