// Whole files named by UTF-8 text, through the real platform on Windows and
// through the simulated one elsewhere.
#include "system/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "platform/platform.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace varnokt {
namespace {

namespace fs = std::filesystem;

class Files : public test::TempFolderTest {
 protected:
  Files() : TempFolderTest("files") {}
};

TEST_F(Files, ANameBeyondAsciiIsWrittenReplacedAndReadBack) {
  const std::string name = "Sitzung \xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80.json";  // ä € 😀
  const std::string path = folder_utf8_ + "/" + name;
  ASSERT_TRUE(write_file_safely(path, text_bytes("first"))) << path;
  ASSERT_TRUE(write_file_safely(path, text_bytes("second")));
  const auto back = read_whole_file(path);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(std::string(back->begin(), back->end()), "second");

  // One file, named by exactly those characters.
  EXPECT_EQ(names(), std::vector<std::u16string>{u"Sitzung \u00E4\u20AC\U0001F600.json"});
}

TEST_F(Files, AMissingFileOrFolderNamesItsCode) {
  const auto missing = read_whole_file(folder_utf8_ + "/none.json");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().message.ends_with(" (os error 2)")) << missing.error().message;
  const auto no_folder = write_file_safely(folder_utf8_ + "/none/s.json", text_bytes("x"));
  ASSERT_FALSE(no_folder);
  EXPECT_TRUE(no_folder.error().message.ends_with(" (os error 3)")) << no_folder.error().message;
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
}  // namespace varnokt
