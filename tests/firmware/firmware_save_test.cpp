// The dump's save through the real platform on Windows and the simulated
// one elsewhere: a name typed as UTF-8 reaches the system as UTF-16.
#include "firmware/read_firmware.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "platform/platform.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "system/files.h"

namespace varnokt {
namespace {

namespace fs = std::filesystem;

// Each test works in its own temporary folder, and names() lists that folder's entries as UTF-16
// strings.
class FirmwareSave : public test::TempFolderTest {
 protected:
  FirmwareSave() : TempFolderTest("firmware") {}
};

TEST_F(FirmwareSave, NonAsciiNameIsKeptAsTyped) {
  const std::string path = folder_utf8_ + "/fw\xC3\xA9.bin";  // fwé.bin
  const Bytes dump{0x7F, 'E', 'L', 'F', 1, 2, 3};
  EXPECT_EQ(save_firmware_dump(dump, false, path), "  Saved to: " + path);
  EXPECT_EQ(names(), std::vector<std::u16string>{u"fw\u00E9.bin"});  // not "fwÃ©.bin"
  const auto back = read_whole_file(path);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, dump);
}

// The 100 old bytes must give way to exactly 10 new ones; a write in place would leave 90 of them
// behind. A single entry afterwards shows that no temporary file remains.
TEST_F(FirmwareSave, ReplacesAnOlderDumpWholeAndMarksAPartialOne) {
  const std::string path = folder_utf8_ + "/firmware.bin";
  ASSERT_TRUE(write_file_safely(path, Bytes(100, 0xAA)));
  EXPECT_EQ(save_firmware_dump(Bytes(10, 0x55), true, path), "  Saved to: " + path + " (partial)");
  EXPECT_EQ(read_whole_file(path), Bytes(10, 0x55));
  EXPECT_EQ(names().size(), 1u);
}

// A path of only whitespace returns no message at all. A missing parent folder returns a failure
// line that ends with the system error code.
TEST_F(FirmwareSave, BlankPathSavesNothingAndAMissingFolderSaysWhy) {
  EXPECT_EQ(save_firmware_dump(Bytes{1}, false, " \t "), std::nullopt);
  const auto missing = save_firmware_dump(Bytes{1}, false, folder_utf8_ + "/none/fw.bin");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->starts_with("  Save failed: ")) << *missing;
  EXPECT_TRUE(missing->ends_with(" (os error 3)")) << *missing;
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace varnokt
