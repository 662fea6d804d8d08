#pragma once
// One pass of the runners' own loop (runner_loop_pass) over a headless
// frame: the same frame requests taken, the same pacing, the same key input
// handed to ImGui.
//   `frame`   draws one whole frame (NewFrame ... Render);
//   `events`  input that comes now, as the window system would deliver it
//             (key input into the queue): it ends a sleep, as a real event
//             does. Without it, where the runner would sleep, the pass draws
//             nothing and returns false.

#include <cstdint>
#include <functional>

#include <imgui.h>

#include "main/app_runner.h"

namespace varnokt::test {

inline bool headless_pass(RunnerLoop& loop, RepaintSignal& repaint, const std::function<void()>& frame,
                          const std::function<void(KeyQueue&)>& events = {}) {
  const PassSteps steps{
      .take_events =
          [&](WaitMode how) {
            if (!events) return EventsTaken{.handled = false, .closing = how != WaitMode::Poll};
            events(loop.keys);
            return EventsTaken{.handled = true, .closing = false};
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
