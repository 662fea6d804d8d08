/*
 * Runs PowerShell scripts against a simulated machine that answers a registered script with given
 * bytes. The tests check how output is decoded, trimmed or kept as written, and how a missing
 * PowerShell is reported. The quoting round trip, the device lookup script and fill_hex4 are
 * checked as plain functions.
 */
#include "system/powershell.h"

#include <gtest/gtest.h>

#include "platform/sim/machine_impl.h"
#include "platform/sim/sim.h"
#include "support/text.h"
#include "system/command_line.h"

namespace varnokt {
namespace {

sim::Bytes bytes(std::string_view s) { return sim::Bytes(s.begin(), s.end()); }

// A fresh machine is installed before each test and removed after it, so registered answers and
// recorded calls never carry over.
class RunPowerShell : public ::testing::Test {
 protected:
  void SetUp() override { sim::install(machine); }
  void TearDown() override { sim::install(nullptr); }
  std::shared_ptr<sim::Machine> machine = std::make_shared<sim::Machine>();
};

// Trimming drops only leading and trailing CR, LF and spaces, keeping the inner CRLF. The lone
// byte 0xE9 is not valid UTF-8 and becomes U+FFFD.
TEST_F(RunPowerShell, OutputIsDecodedAndTrimmed) {
  struct Case {
    const char* out;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"\r\n\r\n  \r\n", ""},
      {"\r\nSTATUS=OK\r\nSELSUSP=1\r\n\r\n", "STATUS=OK\r\nSELSUSP=1"},
      {"Cam\xE9ra\r\n", "Cam\xEF\xBF\xBDra"},
  };
  for (const auto& c : cases) {
    machine->answer_command("Write-Output x", bytes(c.out));
    EXPECT_EQ(run_powershell("Write-Output x"), c.expected) << c.out;
  }
}

TEST_F(RunPowerShell, ScriptReachesPowerShellUnchanged) {
  // Double quotes, backslashes before quotes and line feeds must survive the
  // command-line quoting exactly.
  const std::string script = "if ($dev) {\n    Write-Output \"a\\\"b\\\\\"\n} else { 'x y' }";
  machine->answer_command(script, bytes("ok"));
  EXPECT_EQ(run_powershell(script), "ok");
  // An empty unrecognised list means the script received matched the registered one byte for byte.
  // The single call goes to the system PowerShell path with the no-window flag.
  EXPECT_TRUE(machine->unrecognised().empty());
  const auto calls = machine->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].target, "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
  EXPECT_EQ(calls[0].code, platform::kCreateNoWindow);
}

TEST_F(RunPowerShell, TheUntrimmedRunKeepsTheOutputAsWritten) {
  machine->answer_command("Write-Output x", bytes("\r\nCam\xE9ra \r\n\r\n"));
  EXPECT_EQ(run_powershell_untrimmed("Write-Output x"), "\r\nCam\xEF\xBF\xBDra \r\n\r\n");
  machine->set_powershell_present(false);
  const auto missing = run_powershell_untrimmed("Write-Output x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "program not found");
}

// run_powershell folds the failure into text prefixed with "Error:", while the untrimmed run
// returns it as an error value.
TEST_F(RunPowerShell, MissingPowerShellGivesProgramNotFound) {
  machine->set_powershell_present(false);
  EXPECT_EQ(run_powershell("Get-Date"), "Error: program not found");
}

TEST(QuotingRoundTrip, SplitGivesBackEveryArgument) {
  const std::vector<std::u16string> args{u"",       u"plain", u"two words", u"tab\there", u"q\"uote", u"end\\",
                                         u"sp end\\", u"\\\\\"", u"a\\\\b",   u"\"\"",      u"x\ny"};
  const auto line = join_command_line(u"C:\\Program Files\\p.exe", args);
  const auto back = sim::split_command_line(line);
  ASSERT_EQ(back.size(), args.size() + 1);
  EXPECT_EQ(back[0], u"C:\\Program Files\\p.exe");
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(back[i + 1], args[i]) << i;
}

TEST(DeviceLookup, FillsUpperCaseFourDigitIds) {
  EXPECT_EQ(device_lookup(0x04b4, 0x000a),
            "$dev = Get-PnpDevice -PresentOnly | Where-Object { $_.HardwareId -match 'VID_04B4.*PID_000A' } | "
            "Select-Object -First 1");
}

// Only the {:04X} placeholders are filled, in order; the third has no value left and stays as
// written.
TEST(FillHex4, LeavesOtherBracesAlone) {
  EXPECT_EQ(fill_hex4("{ a } {:04X} {x} {:04X} {:04X}", {0xabc, 0x1}), "{ a } 0ABC {x} 0001 {:04X}");
}

}  // namespace
}  // namespace varnokt
