/*
 * Unit tests for the pure printer helpers: labels for IEEE 1284 keys, the ID text cut from a
 * GET_DEVICE_ID reply, and splitting that text into labelled fields. They also cover the padded
 * field line, the port status line, and splitting the PowerShell printer list into lines.
 */
#include "probe/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "support/text.h"

namespace varnokt {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Same reply shape as a device sends: a two-byte big-endian length, then the text.
Bytes id_reply(std::uint16_t length, std::string_view text) {
  Bytes r(2 + text.size());
  r[0] = static_cast<std::uint8_t>(length >> 8);
  r[1] = static_cast<std::uint8_t>(length & 0xFF);
  std::copy(text.begin(), text.end(), r.begin() + 2);
  return r;
}

TEST(Ieee1284FieldLabel, EveryKeyOfTheTableAndOthers) {
  const std::pair<const char*, const char*> rows[] = {
      {"MANUFACTURER", "Manufacturer"},
      {"MFG", "Manufacturer"},
      {"MODEL", "Model"},
      {"MDL", "Model"},
      {"COMMAND SET", "Languages"},
      {"CMD", "Languages"},
      {"DESCRIPTION", "Description"},
      {"DES", "Description"},
      {"SERIALNUMBER", "Serial"},
      {"SN", "Serial"},
      {"CLASS", "Class"},
      {"CLS", "Class"},
      {"mfg", "mfg"},
      {"VER", "VER"},
      {"Model", "Model"},
      {"", ""},
  };
  // Only the upper-case long and short keys map to labels; any other key, lower-case or unknown,
  // comes back as given.
  for (const auto& [key, label] : rows) EXPECT_EQ(ieee1284_field_label(key), label) << key;
}

TEST(Ieee1284IdText, LengthCountsItsOwnTwoBytesAndIsCutToWhatCame) {
  const std::string id = "MFG:Acme;MDL:Jet 1;CMD:PCL,PJL;CLS:PRINTER;";
  ASSERT_EQ(id.size(), 43u);
  // The length counts its own two bytes. The text is therefore the smaller of length minus 2 and
  // bytes received minus 2, never below zero. For example, 0x0400 with 18 text bytes gives all 18,
  // and length 3 gives one character.
  EXPECT_EQ(ieee1284_id_text(id_reply(0x002D, id)), id);
  EXPECT_EQ(ieee1284_id_text(id_reply(0x002D, id + "trailing")), id);  // more came than the length says
  EXPECT_EQ(ieee1284_id_text(id_reply(0x0400, std::string(18, 'x'))), std::string(18, 'x'));
  EXPECT_EQ(ieee1284_id_text(id_reply(0, "MFG:A;")), "");
  EXPECT_EQ(ieee1284_id_text(id_reply(1, "MFG:A;")), "");
  EXPECT_EQ(ieee1284_id_text(id_reply(2, "MFG:A;")), "");
  EXPECT_EQ(ieee1284_id_text(id_reply(3, "MFG:A;")), "M");
  EXPECT_EQ(ieee1284_id_text(Bytes{0x00, 0x05}), "");
  EXPECT_EQ(ieee1284_id_text(Bytes{0x00, 0x06, 'A', 0xFF, 'B', 'C'}), std::string("A\xEF\xBF\xBD") + "BC");
}

TEST(Ieee1284Fields, SplitTrimAndSkip) {
  EXPECT_EQ(ieee1284_fields("MFG:Acme;MDL:Jet 1;CMD:PCL,PJL;CLS:PRINTER;"),
            (Fields{{"Manufacturer", "Acme"}, {"Model", "Jet 1"}, {"Languages", "PCL,PJL"}, {"Class", "PRINTER"}}));
  EXPECT_EQ(ieee1284_fields("mfg:Acme;VER:2"), (Fields{{"mfg", "Acme"}, {"VER", "2"}}));
  // A part splits at its first colon only, and key and value are trimmed. Parts without a colon,
  // or empty ones, are skipped, while an empty key or value is kept.
  EXPECT_EQ(ieee1284_fields("DES:Model: X;"), (Fields{{"Description", "Model: X"}}));
  EXPECT_EQ(ieee1284_fields("  MFG :  Acme  ; nocolon ;; ;"), (Fields{{"Manufacturer", "Acme"}}));
  EXPECT_EQ(ieee1284_fields(":value;SN:"), (Fields{{"", "value"}, {"Serial", ""}}));
  EXPECT_TRUE(ieee1284_fields("").empty());
}

TEST(Ieee1284FieldLine, LabelPaddedTo20CodePoints) {
  EXPECT_EQ(ieee1284_field_line("Manufacturer", "Acme"), "    Manufacturer         Acme");
  // The label is padded to 20 code points and a single space follows; a longer label is neither
  // cut nor padded.
  EXPECT_EQ(ieee1284_field_line("A label of 24 characters", "v"), "    A label of 24 characters v");
  // A wide character counts as one, as the rest of the log pads.
  const std::string line = ieee1284_field_line("型号", "X");
  // That is four indent spaces, the label padded to 20, the separating space and the one-character
  // value.
  EXPECT_EQ(code_point_count(line), 4u + 20u + 1u + 1u);
}

TEST(PortStatusLine, BitsFiveFourAndThree) {
  const std::pair<std::uint8_t, const char*> rows[] = {
      {0x18, "\n  Port Status: 0x18  Paper Empty:false Select:true Not Error:true"},
      {0x20, "\n  Port Status: 0x20  Paper Empty:true Select:false Not Error:false"},
      {0x00, "\n  Port Status: 0x00  Paper Empty:false Select:false Not Error:false"},
      {0xC7, "\n  Port Status: 0xC7  Paper Empty:false Select:false Not Error:false"},
      {0xFF, "\n  Port Status: 0xFF  Paper Empty:true Select:true Not Error:true"},
  };
  // Bit 5 (0x20) is Paper Empty, bit 4 (0x10) Select and bit 3 (0x08) Not Error. 0xC7 sets none of
  // them, and the value prints as two upper-case hex digits.
  for (const auto& [status, line] : rows) EXPECT_EQ(port_status_line(status), line);
}

TEST(PrinterListLines, SplitAtLineFeedsKeepingBlanks) {
  auto lines = [](std::string_view s) { return printer_list_lines(Bytes(s.begin(), s.end())); };
  using L = std::vector<std::string>;
  EXPECT_EQ(lines(""), L{});
  EXPECT_EQ(lines("\r\n\r\n"), (L{"", ""}));
  EXPECT_EQ(lines("\r\nName       : HP\r\nPortName   : USB001  \r\n\r\n"),
            (L{"", "Name       : HP", "PortName   : USB001  ", ""}));
  EXPECT_EQ(lines("a\nb"), (L{"a", "b"}));
  // Only a carriage return right before a line feed is removed. A final line feed adds no empty
  // line, and trailing spaces stay.
  EXPECT_EQ(lines("a\rb\r"), (L{"a\rb\r"}));
  EXPECT_EQ(lines("\xFF\n"), (L{"\xEF\xBF\xBD"}));
}

}  // namespace
}  // namespace varnokt
