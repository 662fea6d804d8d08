/*
 * Pins the enumeration script's file name and exact text. The text is 253 bytes, uses line feeds
 * only with no carriage return, and ends in a line feed. It splits into six lines, the first of
 * them empty. The script filters present devices by USB vendor/product instance ids and prints
 * them as compressed JSON.
 */
#include "usb/enumerate/enumeration_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnokt {
namespace {

// Splits on line feeds. Any text after the last one fails the expectation and is left out of the
// returned lines.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
    lines.emplace_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line feed";
  return lines;
}

TEST(EnumerationScript, IsTheExactText) {
  EXPECT_EQ(kEnumerationScriptName, "varnokt_enum.ps1");
  EXPECT_EQ(kEnumerationScript.size(), 253u);
  EXPECT_EQ(kEnumerationScript.find('\r'), std::string_view::npos);
  const auto lines = lines_of(kEnumerationScript);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "$devices = Get-PnpDevice -PresentOnly | Where-Object {");
  EXPECT_EQ(lines[2], "    $_.InstanceId -like 'USB\\VID_*&PID_*\\*' -or");
  EXPECT_EQ(lines[3], "    $_.InstanceId -like 'USB\\VID_*&PID_*'");
  EXPECT_EQ(lines[4], "} | Select-Object FriendlyName, InstanceId, Class, Status | ConvertTo-Json -Compress");
  EXPECT_EQ(lines[5], "Write-Output $devices");
}

}  // namespace
}  // namespace varnokt
