/*
 * Carries repaint requests from any thread to the UI loop. request_repaint sets an atomic flag and
 * calls the installed wake-up while holding the mutex, and the loop later takes and clears the
 * flag. Arming and disarming swap the wake-up under the same mutex, so a request either runs the
 * old wake-up to the end or finds none.
 */
#include "jobs/repaint.h"

#include <utility>

namespace varnokt {

RepaintHandle make_repaint_signal() { return std::make_shared<RepaintSignal>(); }

void request_repaint(RepaintSignal& signal) {
  std::lock_guard lock(signal.mutex);
  // While disarmed, the flag is left untouched as well, so no frame is owed to a window that is
  // gone.
  if (!signal.wake) return;
  // The flag goes up before the wake-up, so the woken loop finds it.
  signal.requested.store(true, std::memory_order_release);
  signal.wake();
}

void arm_repaint(RepaintSignal& signal, std::function<void()> wake) {
  std::lock_guard lock(signal.mutex);
  signal.wake = std::move(wake);
}

void disarm_repaint(RepaintSignal& signal) {
  std::function<void()> old;
  {
    std::lock_guard lock(signal.mutex);
    // The old wake-up is moved out here and destroyed after the lock is released, so its
    // destructor never runs while the mutex is held.
    old = std::exchange(signal.wake, nullptr);
  }
  signal.requested.store(false, std::memory_order_release);
}

bool take_repaint_request(RepaintSignal& signal) {
  // exchange reads and clears in one step, so a request made between a separate read and clear
  // cannot be lost.
  return signal.requested.exchange(false, std::memory_order_acq_rel);
}

}  // namespace varnokt
