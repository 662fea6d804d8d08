#pragma once
// One pass of the runners' own loop (runner_loop_pass) over a headless
// frame: the same frame requests taken, the same pacing, the same input
// handed to ImGui.
//   `frame`     draws one whole frame (NewFrame ... Render);
//   `events`    input that comes now, as the window system would deliver it
//               (into the input queue): it ends a sleep, as a real event
//               does. Without it, where the runner would sleep, the pass
//               draws nothing and returns false;
//   `key_held`  the keyboard's own state of a key, as the Windows runner
//               reads it;
//   `begin_frame`  what a backend's NewFrame does before the queued input
//               is handed over (it reads the mouse as it is now).

#include <cstdint>
#include <functional>

#include <imgui.h>

#include "window/app_runner.h"

namespace varnokt::test {

inline bool headless_pass(RunnerLoop& loop, RepaintSignal& repaint, const std::function<void()>& frame,
                          const std::function<void(InputQueue&)>& events = {},
                          const std::function<bool(int key)>& key_held = {},
                          const std::function<void()>& begin_frame = {}) {
  const PassSteps steps{
      .take_events =
          [&](WaitMode how) {
            if (!events) return EventsTaken{.handled = false, .closing = how != WaitMode::Poll};
            events(loop.input);
            return EventsTaken{.handled = true, .closing = false};
          },
      .key_held = key_held,
      .begin_frame = begin_frame,
      .draw =
          [&] {
            frame();
            return draw_data_digest(*ImGui::GetDrawData());
          },
  };
  return runner_loop_pass(loop, repaint, steps);
}

}  // namespace varnokt::test
