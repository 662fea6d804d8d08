#pragma once
// The application object the runner drives: it owns the application state
// for as long as the window lives.

#include <memory>

#include "window/app_runner.h"
#include "main/app_state.h"

namespace varnokt {

class VarnoktApp final : public App {
 public:
  void update(GuiContext& gui) override;

  AppState& state() { return state_; }
  const AppState& state() const { return state_; }

 private:
  AppState state_;
};

// The runner's creation function: the dark style, the state at its defaults
// and the first device refresh, all before the first frame. Needs a current
// ImGui context.
std::unique_ptr<App> create_app(GuiContext& gui);

}  // namespace varnokt
