#pragma once
// A real folder of this test's own under the platform's temp folder, made
// empty before each test and removed after it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/text.h"

namespace varnokt::test {

class TempFolderTest : public ::testing::Test {
 protected:
  explicit TempFolderTest(std::string_view name)
      : folder_(platform::temp_dir() / fmt::format("varnokt-{}-{}", name, platform::process_id())) {}

  void SetUp() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    ASSERT_TRUE(std::filesystem::create_directories(folder_));
    folder_utf8_ = utf16_to_utf8(folder_.u16string());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The names of what the folder holds.
  std::vector<std::u16string> names() const {
    std::vector<std::u16string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) out.push_back(e.path().filename().u16string());
    return out;
  }

  std::filesystem::path folder_;
  std::string folder_utf8_;
};

}  // namespace varnokt::test
