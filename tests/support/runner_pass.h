#pragma once
// One pass of the runners' own loop (runner_loop_pass) over a headless
// frame: the same frame requests taken, the same pacing, the same key input
// handed to ImGui. Where the runner would sleep the pass draws nothing and
// says so; a test can queue key input in `events`, as a poll would.

#include <cstdint>
#include <functional>

#include <imgui.h>

#include "main/app_runner.h"

namespace varnokt::test {

// `frame` draws one whole frame (NewFrame ... Render). False where the loop
// would sleep, having drawn nothing.
inline bool headless_pass(RunnerLoop& loop, RepaintSignal& repaint, const std::function<void()>& frame,
                          const std::function<void(KeyQueue&)>& events = {}) {
  const PassSteps steps{
      .take_events =
          [&](WaitMode how) {
            if (how != WaitMode::Poll) return EventsTaken{.handled = false, .closing = true};
            if (events) events(loop.keys);
            return EventsTaken{};
          },
      .draw =
          [&] {
            frame();
            return draw_data_digest(*ImGui::GetDrawData());
          },
  };
  return runner_loop_pass(loop, repaint, steps);
}

}  // namespace varnokt::test
