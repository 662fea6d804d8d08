// The Linux runner's failure path, which needs no display: without one the
// window cannot be made, and run_app says why instead of crashing.
#if !defined(_WIN32)

#include <cstdlib>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window/app_runner.h"

namespace varnokt {
namespace {

class NoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* display = std::getenv("DISPLAY")) saved_ = display;
    unsetenv("DISPLAY");
  }
  void TearDown() override {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(NoDisplay, RunAppFailsWithAReasonAndNeverCreatesTheApp) {
  bool created = false;
  const auto result = run_app("Varnokt", WindowOptions{}, [&created](GuiContext&) -> std::unique_ptr<App> {
    created = true;
    return nullptr;
  });
  ASSERT_FALSE(result.has_value());
  EXPECT_THAT(result.error().message, ::testing::StartsWith("cannot start the window system: "));
  EXPECT_GT(result.error().message.size(), std::string("cannot start the window system: ").size());
  EXPECT_FALSE(created);
}

}  // namespace
}  // namespace varnokt

#endif  // !_WIN32
