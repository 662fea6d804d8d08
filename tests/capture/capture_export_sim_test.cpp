// Export JSON against the simulated machine: the one line it leaves in the
// log, the file, and what a failure spares.
#include "capture/capture_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "capture/capture_json.h"
#include "support/sim_machine.h"

namespace varnokt {
namespace {

namespace fs = std::filesystem;

// Runs the job's body at once, on the caller's thread.
void in_place(std::function<void()> body) { body(); }

// Each test gets a fresh "sessions" folder under the simulated machine's temp folder, plus its own
// log, busy flag, repaint signal and capture list, which are the handles start_export_captures
// takes.
class CaptureExport : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    folder = machine->temp_folder() / "sessions";
    // The folder must exist before the export runs, because the tests only name the file inside
    // it.
    fs::create_directories(folder);
  }
  std::string contents(const std::string& p) {
    // The file is read in binary mode so the comparison sees the bytes exactly as written, with no
    // newline translation.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> lines() { return log_snapshot(*log); }

  fs::path folder;
  LogHandle log = make_shared_log();
  BusyHandle busy = make_busy_flag();
  RepaintHandle repaint = make_repaint_signal();
  CaptureList captures;
};

TEST_F(CaptureExport, ExportWritesTheCopyAndCountsIt) {
  append_capture(captures, {5, "OUT", 0, std::nullopt, 3, "616263", "claim"});
  const std::string out = (folder / "captures.json").string();
  // in_place runs the job before start_export_captures returns, so the log, the file and the busy
  // flag can be checked at once.
  start_export_captures(log, busy, repaint, captures, out, in_place);
  EXPECT_EQ(lines(), std::vector<std::string>{"Exported 1 transfers to '" + out + "'"});
  EXPECT_EQ(contents(out), captures_to_json(captures_snapshot(captures)));
  EXPECT_EQ(captures_snapshot(captures).size(), 1u);  // the list stays

  // An empty list still writes a file: "[]" with a count of 0, replacing the earlier contents.
  clear_captures(captures);
  start_export_captures(log, busy, repaint, captures, out, in_place);
  EXPECT_EQ(lines().back(), "Exported 0 transfers to '" + out + "'");
  EXPECT_EQ(contents(out), "[]");

  // Every file write now fails with error 112. The log line pairs the system's message with the
  // code, and the file keeps the "[]" from the last good export.
  machine->inject({.on = sim::FaultOn::WriteFile, .error = 112});
  start_export_captures(log, busy, repaint, captures, out, in_place);
  EXPECT_EQ(lines().back(), "Export error: There is not enough space on the disk. (os error 112)");
  EXPECT_EQ(contents(out), "[]");
  // The busy flag is cleared after a failed export as well as after a successful one.
  EXPECT_FALSE(is_busy(*busy));
}

}  // namespace
}  // namespace varnokt
