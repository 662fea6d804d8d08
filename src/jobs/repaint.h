#pragma once
// The window's repaint signal: what a background job holds of the GUI. ImGui
// itself is never touched off the UI thread; a job only asks for a frame.
//
// The runner arms the signal with a wake-up (glfwPostEmptyEvent, PostMessage)
// once the window exists and disarms it before the window goes, so a request
// that comes later does nothing. The signal is shared and reference-counted:
// a detached job keeps it alive for as long as it runs, so nothing it touches
// is left to static destructors at process exit.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace varnokt {

struct RepaintSignal {
  std::atomic<bool> requested{false};
  std::mutex mutex;            // guards wake against disarming
  std::function<void()> wake;  // empty while disarmed
};

using RepaintHandle = std::shared_ptr<RepaintSignal>;

RepaintHandle make_repaint_signal();

// Asks for a frame as soon as possible. Any thread; a no-op while disarmed.
void request_repaint(RepaintSignal& signal);

// Runner side: install the wake-up, and remove it (waits for a request that
// is running it at that moment).
void arm_repaint(RepaintSignal& signal, std::function<void()> wake);
void disarm_repaint(RepaintSignal& signal);

// Runner side: whether a frame was asked for since the last call; clears it.
bool take_repaint_request(RepaintSignal& signal);

}  // namespace varnokt
