// The safe write and the whole-file read against the simulated machine:
// faults at each step, the order of the calls, and what is left on disk.
#include "system/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <fmt/format.h>

#include "platform/platform.h"
#include "support/sim_machine.h"
#include "support/text.h"

namespace varnokt {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under the simulated machine's temporary folder and a target named
// session.json in it. put writes straight to disk, contents turns a failed read into "<message>"
// so errors compare as text, and names lists what is left in the folder.
class SafeWrite : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    folder = machine->temp_folder() / "files";
    fs::create_directories(folder);
    target = (folder / "session.json").string();
  }

  void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string contents(const std::string& path) {
    auto bytes = read_whole_file(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<" + bytes.error().message + ">";
  }
  std::set<std::string> names() {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }

  fs::path folder;
  std::string target;
};

TEST_F(SafeWrite, WritesATemporaryBesideTheTargetThenRenamesIt) {
  put(target, "old");
  // Cleared after put so that the first recorded call belongs to the safe write.
  machine->clear_calls();
  ASSERT_TRUE(write_file_safely(target, text_bytes("new")));
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(names(), std::set<std::string>{"session.json"});

  const auto calls = machine->calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "WriteFile");
  // The temporary is the WriteFile target: it must sit in the target's folder and carry this
  // process's id. The MoveFile that follows names it as its source in detail.
  const fs::path temp = calls[0].target;
  EXPECT_EQ(temp.parent_path(), folder);
  EXPECT_TRUE(temp.filename().string().starts_with(fmt::format("~varnokt-{}-", platform::process_id())));
  EXPECT_EQ(calls[1].op, "MoveFile");
  EXPECT_EQ(calls[1].target, target);
  EXPECT_EQ(calls[1].detail, temp.string());
}

TEST_F(SafeWrite, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  put(target, "old");
  // Error 112 on the write must surface as the system's text plus "(os error 112)", keep the old
  // contents, leave no temporary behind and never reach the rename.
  machine->inject({.on = sim::FaultOn::WriteFile, .error = 112});
  const auto r = write_file_safely(target, text_bytes("new contents"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "There is not enough space on the disk. (os error 112)");
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names(), std::set<std::string>{"session.json"});
  EXPECT_EQ(machine->count_calls("MoveFile"), 0u);
}

TEST_F(SafeWrite, AFailedRenameLeavesTheOldFileAndNoTemporary) {
  put(target, "old");
  // Here the temporary is written but the rename fails, so the temporary must be removed again.
  machine->inject({.on = sim::FaultOn::MoveFile, .error = platform::kErrorAccessDenied});
  const auto r = write_file_safely(target, text_bytes("new"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Access is denied. (os error 5)");
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names(), std::set<std::string>{"session.json"});
}

TEST_F(SafeWrite, AMissingFolderIsReportedWithItsCode) {
  // The parent folder itself is absent, so the code is 3 rather than 2, and nothing is created.
  const auto r = write_file_safely((folder / "missing" / "session.json").string(), text_bytes("x"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "The system cannot find the path specified. (os error 3)");
  EXPECT_EQ(names(), std::set<std::string>{});
}

TEST_F(SafeWrite, ATemporaryNameTakenByAnotherIsSteppedOverAndLeftAlone) {
  // The fault leaves a file of that name behind, as another process would.
  machine->inject({.on = sim::FaultOn::WriteFile, .error = platform::kErrorFileExists, .times = 1});
  ASSERT_TRUE(write_file_safely(target, text_bytes("new")));
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(names().size(), 2u);
  EXPECT_EQ(machine->count_calls("WriteFile"), 2u);
  EXPECT_EQ(machine->count_calls("DeleteFile"), 0u);
}

TEST_F(SafeWrite, ReadFailuresGiveTheSystemsMessageAndCode) {
  put(target, "x");
  struct Case {
    std::optional<std::uint32_t> fault;
    std::string path;
    std::string message;
  } cases[] = {
      {std::nullopt, (folder / "none.json").string(), "The system cannot find the file specified. (os error 2)"},
      {std::nullopt, (folder / "no" / "none.json").string(), "The system cannot find the path specified. (os error 3)"},
      {std::nullopt, folder.string(), "Access is denied. (os error 5)"},
      {platform::kErrorAccessDenied, target, "Access is denied. (os error 5)"},
      {platform::kErrorSharingViolation, target,
       "The process cannot access the file because it is being used by another process. (os error 32)"},
      {platform::kErrorNotEnoughMemory, target,
       "Not enough memory resources are available to process this command. (os error 8)"},
  };
  // Faults are cleared each round so one case's fault cannot reach the next. Cases without a fault
  // get their error from the folder itself: a missing file gives 2, a missing folder 3, and a
  // folder read as a file 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    machine->clear_faults();
    if (c.fault) machine->inject({.on = sim::FaultOn::ReadFile, .target_contains = "session.json", .error = *c.fault});
    EXPECT_EQ(contents(c.path), "<" + c.message + ">");
  }
}

// The temporary keeps the target's folder prefix as written, up to the last slash or backslash, or
// after a bare drive such as C:, with nothing for a bare name. It then appends
// ~varnokt-<pid>-<counter>.tmp, so counter 7 shows up in the name.
TEST(TemporaryFileBeside, StaysInTheTargetsFolder) {
  const std::u16string tail = utf8_to_utf16(fmt::format("~varnokt-{}-7.tmp", platform::process_id()));
  struct Case {
    std::u16string target, folder;
  } cases[] = {
      {u"session.json", u""},  // the current folder
      {u"out\\s.json", u"out\\"},
      {u"a/b/s.json", u"a/b/"},
      {u"C:\\Users\\me\\s.json", u"C:\\Users\\me\\"},
      {u"C:s.json", u"C:"},
      {u"\\\\?\\C:\\dir\\s.json", u"\\\\?\\C:\\dir\\"},
      {u"\\\\server\\share\\s.json", u"\\\\server\\share\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(temporary_file_beside(c.target, 7), c.folder + tail) << utf16_to_utf8(c.target);
}

}  // namespace
}  // namespace varnokt
