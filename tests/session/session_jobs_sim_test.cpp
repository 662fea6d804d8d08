// Save Session and Load Session against the simulated machine:
// the one line each leaves in the log, the file, and what a failure spares.
#include "session/session_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "session/session_json.h"
#include "support/sim_machine.h"
#include "system/files.h"

namespace varnokt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the job's body at once, on the caller's thread.
void in_place(std::function<void()> body) { body(); }

// The fixture fixes the wall clock and makes a fresh sessions folder under the simulated machine's
// temp folder. It holds the shared log, busy flag, repaint signal and capture list that the jobs
// are given.
class SessionJobs : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    folder = machine->temp_folder() / "sessions";
    fs::create_directories(folder);
    path = (folder / "session.json").string();
    device.vid = 0x0781;
    device.pid = 0x5567;
    device.product = "Cruzer Blade";
    machine->set_wall_clock(std::chrono::system_clock::time_point(1'700'000'000s));
  }
  // Reads the whole file as raw bytes, so the tests see exactly what was written.
  std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Overwrites the file with the text as given, with no conversion.
  void put(const std::string& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }
  std::vector<std::string> lines() { return log_snapshot(*log); }

  fs::path folder;
  std::string path;
  DeviceInfo device;
  LogHandle log = make_shared_log();
  BusyHandle busy = make_busy_flag();
  RepaintHandle repaint = make_repaint_signal();
  CaptureList captures;
};

TEST_F(SessionJobs, SaveWritesTheLogAndCapturesOfTheClickAndKeepsTheLog) {
  push_log_line(*log, "=== Device Descriptor ===");
  push_log_line(*log, "  idVendor 0x0781");
  append_capture(captures, {5, "IN", 0, std::nullopt, 9, "5b302062797465735d", "bulk-in 81 1"});
  // With in_place the job body runs before start_save_session returns, so the busy flag and the
  // log can be checked right away.
  start_save_session(log, busy, repaint, captures, device, path, in_place);
  EXPECT_FALSE(is_busy(*busy));
  EXPECT_EQ(lines(), (std::vector<std::string>{"=== Device Descriptor ===", "  idVendor 0x0781",
                                               "Session saved to '" + path + "'"}));
  const auto saved = session_from_json(contents(path));
  ASSERT_TRUE(saved) << saved.error().message;
  // 1,700,000,000 s is 19,675 days of 86,400 s plus 80,000 s, and 80,000 s is 22:13:20.
  EXPECT_EQ(saved->saved_at, "epoch+19675d 22:13:20 UTC");
  EXPECT_EQ(saved->device, device);
  EXPECT_EQ(saved->log_lines, (std::vector<std::string>{"=== Device Descriptor ===", "  idVendor 0x0781"}));
  EXPECT_TRUE(saved->bandwidth.empty());
  EXPECT_EQ(saved->transfers, captures_snapshot(captures));
}

TEST_F(SessionJobs, SavingNothingWritesEmptyLists) {
  save_session(make_session({}, {}, device, platform::wall_now()), path, *log);
  const std::string text = contents(path);
  // Empty lists are still written, as the last three keys in this order, with two-space indent
  // before the closing brace.
  EXPECT_NE(text.find("\"log_lines\": [],\n  \"bandwidth\": [],\n  \"transfers\": []\n}"), std::string::npos);
}

TEST_F(SessionJobs, SaveIntoAMissingFolderReportsItAndEndsTheJob) {
  const std::string missing = (folder / "none" / "session.json").string();
  start_save_session(log, busy, repaint, captures, device, missing, in_place);
  // The failure leaves only its own line, with the system message and error number, and the busy
  // flag is cleared as on success.
  EXPECT_EQ(lines(), std::vector<std::string>{"Save error: The system cannot find the path specified. (os error 3)"});
  EXPECT_FALSE(is_busy(*busy));
}

TEST_F(SessionJobs, AFailedRenameLeavesTheOldFileWhole) {
  put(path, "the old session");
  machine->inject({.on = sim::FaultOn::MoveFile, .error = platform::kErrorAccessDenied});
  save_session(make_session({"x"}, {}, device, {}), path, *log);
  EXPECT_EQ(lines(), std::vector<std::string>{"Save error: Access is denied. (os error 5)"});
  EXPECT_EQ(contents(path), "the old session");
  // The move of the new file over the old one fails. The folder still holds only the old file, so
  // nothing half-written stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SessionJobs, LoadMovesTheLinesIntoTheLogAndKeepsTheRestWithTheirCount) {
  Session s = make_session({"=== loaded ===", "line two"}, {{7, "IN", 0, 2, 9, "5b", "ctrl C0 01 0 0"}}, device,
                           platform::wall_now());
  s.bandwidth.push_back({0x81, "IN", "Bulk", 512, 125, 1.5e6, 0.3, "note"});
  put(path, session_to_json(s));
  push_log_line(*log, "before");
  const std::uint64_t generation = log_slice(*log, 0, 0).generation;
  std::optional<LoadedSession> loaded;
  // Loading replaces the log's lines rather than appending, so "before" is gone, and it changes
  // the generation that log_slice reports.
  load_session(path, *log, loaded);
  EXPECT_EQ(lines(), s.log_lines);
  EXPECT_NE(log_slice(*log, 0, 0).generation, generation);
  ASSERT_TRUE(loaded);
  // The loaded record keeps the saved time, device, bandwidth and transfers, and holds only a
  // count of the lines.
  EXPECT_EQ(*loaded, (LoadedSession{s.saved_at, s.device, 2, s.bandwidth, s.transfers}));

  // A saved log that was empty empties the panel.
  put(path, session_to_json(make_session({}, {}, device, {})));
  load_session(path, *log, loaded);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(loaded->log_line_count, 0u);
  EXPECT_TRUE(loaded->transfers.empty());
}

TEST_F(SessionJobs, AFailedLoadOnlyAppendsItsLine) {
  const Session first = make_session({"kept"}, {}, device, {});
  const LoadedSession kept{first.saved_at, first.device, 1, {}, {}};
  std::optional<LoadedSession> loaded = kept;
  push_log_line(*log, "line one");
  put((folder / "empty.json").string(), "");
  // The Latin-1 byte inside a string is not valid UTF-8 and is rejected before parsing; the empty
  // file fails in parsing instead.
  put((folder / "latin1.json").string(), "{\"saved_at\": \"caf\xE9\"}");
  put((folder / "locked.json").string(), session_to_json(first));
  // The injected fault makes reading locked.json fail with a sharing violation, error 32 in the
  // line.
  machine->inject({.on = sim::FaultOn::ReadFile, .target_contains = "locked.json", .error = platform::kErrorSharingViolation});
  struct Case {
    std::string file;
    std::string line;
  } cases[] = {
      {"none.json", "Load error: The system cannot find the file specified. (os error 2)"},
      {"locked.json",
       "Load error: The process cannot access the file because it is being used by another process. (os error 32)"},
      {"", "Load error: Access is denied. (os error 5)"},  // the folder itself
      {"empty.json", "Load error: EOF while parsing a value at line 1 column 0"},
      {"latin1.json", "Load error: stream did not contain valid UTF-8"},
  };
  std::vector<std::string> expected{"line one"};
  for (const auto& c : cases) {
    // Each failure appends one line to the existing log and leaves the previously loaded session
    // as it was.
    load_session((folder / c.file).string(), *log, loaded);
    expected.push_back(c.line);
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(loaded, kept);
  }
}

}  // namespace
}  // namespace varnokt
