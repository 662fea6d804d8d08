/*
 * Checks Windows argument quoting, the joining of a program and its arguments into one command
 * line, and the paths of the named system programs under platform::system_directory(). Each case
 * gives the exact text expected.
 */
#include "system/command_line.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

struct QuoteCase {
  std::u16string arg;
  std::u16string quoted;
};

// An argument is quoted when it is empty or holds a space or tab, but a line feed alone does not
// trigger quoting. Backslashes are doubled only where a quote follows them, whether that quote is
// literal or closing.
TEST(CommandLine, QuotesArgumentsByWindowsRules) {
  const QuoteCase cases[] = {
      {u"", u"\"\""},
      {u"-NoProfile", u"-NoProfile"},
      {u"a b", u"\"a b\""},
      {u"a\tb", u"\"a\tb\""},
      {u"say \"hi\"", u"\"say \\\"hi\\\"\""},
      {u"x\"y", u"x\\\"y"},
      {u"C:\\dir\\", u"C:\\dir\\"},             // no quote follows: backslashes stay single
      {u"C:\\my dir\\", u"\"C:\\my dir\\\\\""},  // doubled before the closing quote
      {u"a\\\"b", u"a\\\\\\\"b"},                // backslash before a quote: doubled, then \"
      {u"line1\nline2", u"line1\nline2"},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_argument(c.arg), c.quoted);
}

TEST(CommandLine, ProgramIsQuotedFirstArgument) {
  EXPECT_EQ(join_command_line(u"C:\\Windows\\System32\\where.exe", {u"zadig*.exe", u""}),
            u"\"C:\\Windows\\System32\\where.exe\" zadig*.exe \"\"");
}

TEST(CommandLine, SystemProgramsLiveInTheSystemFolder) {
  const std::u16string sys = platform::system_directory();
  EXPECT_EQ(system_program_path(SystemProgram::PowerShell), sys + u"\\WindowsPowerShell\\v1.0\\powershell.exe");
  EXPECT_EQ(system_program_path(SystemProgram::PnpUtil), sys + u"\\pnputil.exe");
  EXPECT_EQ(system_program_path(SystemProgram::Where), sys + u"\\where.exe");
  EXPECT_EQ(system_program_path(SystemProgram::Cmd), sys + u"\\cmd.exe");
}

}  // namespace
}  // namespace varnokt
