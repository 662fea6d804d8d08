/*
 * Tests the session file's JSON writer and reader. The writer must match a golden text byte for
 * byte, escape strings, clean up bad UTF-8 and write floats in fixed forms. The reader must take
 * the object form and the array form, members in any order, and unknown members at any depth, and
 * each error must give a fixed message with its position. golden_session() builds the Session
 * whose text is kGoldenSession, and replaced() edits that text to make bad inputs. read_error()
 * turns a read into one string, so the two parameterised tables compare plain strings.
 */
#include "session/session_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/json_text.h"

namespace varnokt {
namespace {

// The fields are in the file's order: ts_ms, direction, endpoint, request, length, payload, label.
// The empty request is written as null.
CapturedTransfer bulk_in_record() {
  return {1700000000123, "IN", 0, std::nullopt, 9, "5b302062797465735d", "bulk-in 81 64"};
}

// Built so that each writer rule shows up in kGoldenSession: hex ids become decimal, an empty
// optional becomes null, an empty string stays "", and the log lines hold escapes, multi-byte text
// and control bytes.
Session golden_session() {
  Session s;
  s.saved_at = "epoch+19675d 22:13:20 UTC";
  // 0x0781 is written as 1921, 0x5567 as 21863 and 0x50 as 80. The product is nullopt and is
  // written as null, while the serial is "" and stays a string.
  s.device = {1, 4, 4, 0x0781, 0x5567, "2.0", UsbClass::MassStorage, 8, 6, 0x50, "SanDisk", std::nullopt, "", "High", 1};
  s.log_lines = {"=== Device Descriptor ===", "say \"hi\" to C:\\temp\tnow", "\xE2\x86\x92 arrow and / slash",
                 "\x01\x1b\x7f"};
  // Bandwidth stays empty, so the golden text shows "bandwidth": [] on one line.
  s.transfers = {bulk_in_record()};
  return s;
}

const std::string kGoldenSession = R"({
  "saved_at": "epoch+19675d 22:13:20 UTC",
  "device": {
    "bus": 1,
    "address": 4,
    "port": 4,
    "vid": 1921,
    "pid": 21863,
    "usb_ver": "2.0",
    "class": "MassStorage",
    "class_code": 8,
    "sub_code": 6,
    "proto_code": 80,
    "manufacturer": "SanDisk",
    "product": null,
    "serial": "",
    "speed": "High",
    "num_configs": 1
  },
  "log_lines": [
    "=== Device Descriptor ===",
    "say \"hi\" to C:\\temp\tnow",
    "→ arrow and / slash",
    "\u0001\u001b)" "\x7f" R"("
  ],
  "bandwidth": [],
  "transfers": [
    {
      "ts_ms": 1700000000123,
      "direction": "IN",
      "endpoint": 0,
      "request": null,
      "length": 9,
      "payload": "5b302062797465735d",
      "label": "bulk-in 81 64"
    }
  ]
})";

// Replaces only the first match. If the text is not found, the test fails and the text comes back
// unchanged, so a stale pattern is never silently ignored.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Gives "read" when the file loads, otherwise the error's message. The tables use "read" as their
// expected message for input that must load.
std::string read_error(std::string_view text) {
  const auto r = session_from_json(text);
  return r ? "read" : r.error().message;
}

// Checks against the whole string, so any change in spacing, key order or escaping fails here
// first.
TEST(SessionJson, WritesTheGoldenFileByteForByte) {
  EXPECT_EQ(session_to_json(golden_session()), kGoldenSession);
}

// An empty list is written as [] on its key's line and not split over two lines. The match runs to
// the closing brace, so transfers must still be the last member.
TEST(SessionJson, EmptyListsStayOnTheirKeysLine) {
  Session s = golden_session();
  s.log_lines.clear();
  s.transfers.clear();
  const std::string text = session_to_json(s);
  EXPECT_NE(text.find("\n  \"log_lines\": [],\n  \"bandwidth\": [],\n  \"transfers\": []\n}"), std::string::npos)
      << text;
}

// Each stray byte (0xFF, 0xC0) becomes its own U+FFFD, while the cut-off three-byte start E2 82
// becomes a single U+FFFD. Valid é passes through, and the written file then loads.
TEST(SessionJson, InvalidUtf8IsWrittenAsReplacementSoTheFileLoads) {
  Session s = golden_session();
  s.log_lines = {"ok \xC3\xA9", "bad \xFF\xC0 end"};
  s.device.product = "\xE2\x82";
  const std::string text = session_to_json(s);
  EXPECT_NE(text.find("\"ok \xC3\xA9\""), std::string::npos);
  EXPECT_NE(text.find("\"bad \xEF\xBF\xBD\xEF\xBF\xBD end\""), std::string::npos);
  const auto back = session_from_json(text);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(back->device.product, "\xEF\xBF\xBD");
}

TEST(SessionJson, EveryControlByteIsEscapedAndNothingElse) {
  std::string all;
  for (int b = 1; b < 0x80; ++b) all.push_back(static_cast<char>(b));
  std::string out;
  append_json_string(out, all);
  EXPECT_EQ(out, std::string("\"\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\b\\t\\n\\u000b\\f\\r\\u000e\\u000f"
                             "\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018\\u0019\\u001a\\u001b"
                             "\\u001c\\u001d\\u001e\\u001f !\\\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                             "[\\\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7f\""));
}

// One expected text for json_float_text.
struct FloatCase {
  double value;
  const char* text;
};

// Integral values keep ".0". Exponents start at 1e16 (written "e+16") and below 1e-5, as 1e-6
// shows (no padding to "e-06"). Digits are the shortest that read back exactly, as in
// 0.30000000000000004. The extremes 5e-324 and the largest double are covered too.
TEST(SessionJson, FloatsInTheirFileForms) {
  const FloatCase cases[] = {
      {0.0, "0.0"},          {-0.0, "-0.0"},         {12000000.0, "12000000.0"},
      {1e15, "1000000000000000.0"}, {1e16, "1e+16"}, {0.00001, "0.00001"},
      {0.00015, "0.00015"},  {1e-6, "1e-6"},         {2.5e-7, "2.5e-7"},
      {0.30000000000000004, "0.30000000000000004"},  {1.5, "1.5"},
      {-123.25, "-123.25"},  {1.8446744073709552e19, "1.8446744073709552e+19"},
      {5e-324, "5e-324"},    {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  // SCOPED_TRACE names the failing case by its expected text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json_float_text(c.value), c.text);
    // And each reads back to the same double, sign of zero included.
    Session s = golden_session();
    // The same value goes into both float fields, bandwidth_bps and bus_pct. The other fields are
    // fixed.
    s.bandwidth = {{0x81, "IN", "Bulk", 512, 125, c.value, c.value, ""}};
    const auto back = session_from_json(session_to_json(s));
    ASSERT_TRUE(back) << back.error().message;
    // Needed because EXPECT_EQ treats -0.0 and 0.0 as equal. Only signbit shows that "-0.0" read
    // back negative.
    EXPECT_EQ(std::signbit(back->bandwidth[0].bandwidth_bps), std::signbit(c.value));
    EXPECT_EQ(back->bandwidth[0].bandwidth_bps, c.value);
  }
}

TEST(SessionJson, NonFiniteFiguresAreWrittenAsNullWhichDoesNotLoad) {
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    Session s = golden_session();
    s.bandwidth = {{0x81, "IN", "Bulk", 512, 125, v, 0.5, "n"}};
    const std::string text = session_to_json(s);
    EXPECT_NE(text.find("\"bandwidth_bps\": null,"), std::string::npos);
    EXPECT_EQ(read_error(text), "invalid type: null, expected f64 at line 33 column 27");
  }
}

// Whole-number literals 5 and -7 load into f64 fields as 5.0 and -7.0. The device here is in array
// form with its 15 fields in file order, a plain "Hid" string as its class, and null optionals.
TEST(SessionJson, IntegersReadAsFloatFigures) {
  const std::string text = R"({"saved_at":"x","device":[1,2,3,4,5,"2.0","Hid",3,0,0,null,null,null,"Full",1],)"
                           R"("log_lines":[],"transfers":[],"bandwidth":[[1,"IN","Bulk",64,0,5,-7,""]]})";
  const auto s = session_from_json(text);
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ(s->bandwidth[0].bandwidth_bps, 5.0);
  EXPECT_EQ(s->bandwidth[0].bus_pct, -7.0);
}

// Covers nullopt serial, a four-byte UTF-8 product, the Cdc class and the u64 maximum in
// interval_us, ts_ms and length, so each field is checked at its limit through write and read.
TEST(SessionJson, EveryRecordRoundTripsInObjectAndArrayForm) {
  Session s = golden_session();
  s.device.device_class = UsbClass::Cdc;
  s.device.serial = std::nullopt;
  s.device.product = "Cruzer \xF0\x9F\x94\x8A";
  s.bandwidth = {{0x81, "IN", "Isochronous", 0x1400, 125, 12000000.0, 2.5, "3 transactions"},
                 {0x02, "OUT", "Bulk", 512, std::numeric_limits<std::uint64_t>::max(), 0.1, 1e-9, ""}};
  s.transfers.push_back({std::numeric_limits<std::uint64_t>::max(), "OUT", 255, 255,
                         std::numeric_limits<std::uint64_t>::max(), "", ""});
  const std::string text = session_to_json(s);
  EXPECT_NE(text.find("\"class\": \"Cdc\""), std::string::npos);
  const auto back = session_from_json(text);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, s);

  // The array form is a five-element list in the object form's key order. The class may be an
  // object with one key and a null value, and a transfer's request may be null or a number.
  const std::string array_form =
      R"(["epoch+0d 00:00:00 UTC",[1,2,3,4,5,"2.0",{"Hid":null},3,0,0,null,"P",null,"Full",1],["a"],)"
      R"([[129,"IN","Bulk",64,1000,8.5,0.01,"x"]],[[7,"IN",0,null,9,"5b","ctrl"],[8,"OUT",0,3,1,"5d","y"]]])";
  const auto arr = session_from_json(array_form);
  ASSERT_TRUE(arr) << arr.error().message;
  EXPECT_EQ(arr->device.device_class, UsbClass::Hid);
  EXPECT_EQ(arr->device.product, "P");
  EXPECT_EQ(arr->log_lines, std::vector<std::string>{"a"});
  EXPECT_EQ(arr->bandwidth[0].bus_pct, 0.01);
  EXPECT_EQ(arr->transfers[1].request, 3);
  EXPECT_EQ(arr->transfers[0].request, std::nullopt);
}

TEST(SessionJson, MembersInAnyOrderUnknownOnesSkippedOptionalOnesMayBeMissing) {
  const std::string text = R"( {"transfers":[{"label":"l","payload":"p","length":1,"endpoint":0,"direction":"IN",)"
                           R"("ts_ms":3,"extra":[{"deep":[1,2,{"x":null}]},-0.5e-3,true,false,"s\"]"]}],)"
                           "\t\"bandwidth\":[],\r\n\"log_lines\":[\"one\"],\"saved\\u005fat\":\"t\",\"zz\":{},"
                           R"("device":{"num_configs":1,"speed":"Full","proto_code":0,"sub_code":0,"class_code":3,)"
                           R"("class":"Hid","usb_ver":"1.1","pid":2,"vid":1,"port":0,"address":0,"bus":0,"x":{"y":[]}}} )";
  const auto s = session_from_json(text);
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ(s->saved_at, "t");
  EXPECT_EQ(s->device.manufacturer, std::nullopt);
  EXPECT_EQ(s->device.product, std::nullopt);
  EXPECT_EQ(s->device.serial, std::nullopt);
  EXPECT_EQ(s->device.usb_ver, "1.1");
  ASSERT_EQ(s->transfers.size(), 1u);
  EXPECT_EQ(s->transfers[0].request, std::nullopt);
  EXPECT_EQ(s->transfers[0].label, "l");
}

// 1 << 20 = 1,048,576 open brackets inside an unknown member. Left open, the read hits EOF at the
// last column. Once closed, the whole member is skipped and the read fails only on the first
// missing field, at the final brace.
TEST(SessionJson, DeepNestingInAnUnknownMemberIsReadWithoutRecursion) {
  const std::string deep = R"({"zz":)" + std::string(1 << 20, '[');
  EXPECT_EQ(read_error(deep), fmt::format("EOF while parsing a list at line 1 column {}", deep.size()));
  std::string closed = R"({"zz":)" + std::string(1 << 20, '[') + std::string(1 << 20, ']') + "}";
  EXPECT_EQ(read_error(closed), fmt::format("missing field `saved_at` at line 1 column {}", closed.size()));
}

TEST(SessionJson, SurrogatePairsReadAsTheirCharacterInFieldsAndElsewhere) {
  const std::string text = replaced(replaced(kGoldenSession, "\"SanDisk\"", R"("\uD83D\uDE00")"), "{\n",
                                    R"({"zz":["\uD83D\uDE00"],"\uD83D\uDE00":1,)" "\n");
  const auto s = session_from_json(text);
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ(s->device.manufacturer, "\xF0\x9F\x98\x80");
  EXPECT_EQ(s->device.product, std::nullopt);
}

// name is the test suffix and the PrintTo label. message is the expected read_error result, with
// "read" meaning the input loads.
struct ErrorCase {
  std::string name;
  std::string input;
  std::string message;
};

// A failed case names itself instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Runs read_error on each table row's input.
class SessionReadErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SessionReadErrors, GiveTheMessageWithItsPosition) {
  EXPECT_EQ(read_error(GetParam().input), GetParam().message);
}

// The device in object form on one line, 199 characters long. kArrayForm therefore ends at column
// 214, and that sets the columns 211, 215 and 216 in the table.
const std::string kDevice =
    R"({"bus":1,"address":2,"port":3,"vid":4,"pid":5,"usb_ver":"2.0","class":"Hid","class_code":3,"sub_code":0,)"
    R"("proto_code":0,"manufacturer":null,"product":null,"serial":null,"speed":"Full","num_configs":1})";
const std::string kArrayForm = R"(["x",)" + kDevice + ",[],[],[]]";

// Every one of the 21 class names, in the order the unknown-variant message lists them. Matching
// is case-sensitive, so "hid" fails.
const std::string kAllVariants =
    "one of `Audio`, `Cdc`, `Hid`, `Physical`, `Imaging`, `Printer`, `MassStorage`, `Hub`, `CdcData`, `SmartCard`, "
    "`ContentSecurity`, `Video`, `Healthcare`, `AudioVideo`, `BillboardDevice`, `Diagnostic`, `WirelessController`, "
    "`Miscellaneous`, `ApplicationSpecific`, `VendorSpecific`, `Unknown`";

// Positions are a 1-based line and the column of the last character read, or 0 when nothing on
// that line was read (see "empty" and "only_space"). A byte order mark and a form feed are not
// accepted as leading space. Integer fields refuse 1e2, 1.0 and -0 even though their values are
// whole, and a number past u64 reads as a float. Duplicates are refused even for optional fields.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionReadErrors,
    ::testing::Values(
        ErrorCase{"empty", "", "EOF while parsing a value at line 1 column 0"},
        ErrorCase{"only_space", " \r\n", "EOF while parsing a value at line 2 column 0"},
        ErrorCase{"byte_order_mark", "\xEF\xBB\xBF" + kGoldenSession, "expected value at line 1 column 1"},
        ErrorCase{"invalid_utf8_outside_strings", kGoldenSession + "\xFF", "stream did not contain valid UTF-8"},
        ErrorCase{"invalid_utf8_in_a_string", replaced(kGoldenSession, "SanDisk", "San\xC0\x80"),
                  "stream did not contain valid UTF-8"},
        ErrorCase{"eof_in_list", "[", "EOF while parsing a list at line 1 column 1"},
        ErrorCase{"eof_in_object", "{", "EOF while parsing an object at line 1 column 1"},
        ErrorCase{"eof_in_string", R"({"saved_at)", "EOF while parsing a string at line 1 column 10"},
        ErrorCase{"eof_after_comma", R"(["x",)", "EOF while parsing a value at line 1 column 5"},
        ErrorCase{"form_feed_is_no_space", "\f{}", "expected value at line 1 column 1"},
        ErrorCase{"misspelt_ident", R"({"saved_at":tru})", "expected ident at line 1 column 16"},
        ErrorCase{"eof_in_ident", R"({"saved_at":nu)", "EOF while parsing a value at line 1 column 14"},
        ErrorCase{"no_colon", R"({"saved_at" 1})", "expected `:` at line 1 column 13"},
        ErrorCase{"no_comma_in_object", R"({"saved_at":"x" "device")", "expected `,` or `}` at line 1 column 17"},
        ErrorCase{"no_comma_in_list", R"({"saved_at":"x","log_lines":["a" "b"]})",
                  "expected `,` or `]` at line 1 column 34"},
        ErrorCase{"key_not_a_string", "{1:2}", "key must be a string at line 1 column 2"},
        ErrorCase{"leading_comma", "{,}", "key must be a string at line 1 column 2"},
        ErrorCase{"trailing_comma_in_object", R"({"saved_at":"x",})", "trailing comma at line 1 column 17"},
        ErrorCase{"trailing_comma_in_list", R"({"saved_at":"x","log_lines":["a",]})",
                  "trailing comma at line 1 column 34"},
        ErrorCase{"trailing_comma_in_array_form", R"(["x",)" + kDevice + ",[],[],[],]",
                  "trailing comma at line 1 column 215"},
        ErrorCase{"trailing_characters", kArrayForm + " x", "trailing characters at line 1 column 216"},
        ErrorCase{"six_elements", R"(["x",)" + kDevice + ",[],[],[],1]", "trailing characters at line 1 column 215"},
        ErrorCase{"four_elements", R"(["x",)" + kDevice + ",[],[]]",
                  "invalid length 4, expected struct Session with 5 elements at line 1 column 211"},
        ErrorCase{"short_device_array", R"({"device":[1]})",
                  "invalid length 1, expected struct DeviceInfo with 15 elements at line 1 column 13"},
        ErrorCase{"invalid_escape", R"({"saved_at":"a\qb"})", "invalid escape at line 1 column 16"},
        ErrorCase{"bad_hex_escape", R"({"saved_at":"\u12g4"})", "invalid escape at line 1 column 18"},
        ErrorCase{"eof_in_hex_escape", R"({"saved_at":"\u00)", "EOF while parsing a string at line 1 column 17"},
        ErrorCase{"lone_trailing_surrogate", R"({"saved_at":"\uDC00"})",
                  "lone leading surrogate in hex escape at line 1 column 19"},
        ErrorCase{"lead_without_second_escape", R"({"saved_at":"\uD800x"})",
                  "unexpected end of hex escape at line 1 column 20"},
        ErrorCase{"lead_with_no_trail", R"({"saved_at":"\uD800\u0041"})",
                  "lone leading surrogate in hex escape at line 1 column 25"},
        ErrorCase{"raw_control_character", "{\"saved_at\":\"a\tb\"}",
                  "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 15"},
        ErrorCase{"leading_zero", R"({"saved_at":01})", "invalid number at line 1 column 14"},
        ErrorCase{"minus_alone", R"({"saved_at":-x})", "invalid number at line 1 column 14"},
        ErrorCase{"no_fraction_digit", R"({"saved_at":1.})", "invalid number at line 1 column 15"},
        ErrorCase{"no_exponent_digit", R"({"saved_at":1e+})", "invalid number at line 1 column 16"},
        ErrorCase{"out_of_range", R"({"saved_at":1e999})", "number out of range at line 1 column 17"},
        ErrorCase{"integer_for_string", R"({"saved_at":5})",
                  "invalid type: integer `5`, expected a string at line 1 column 13"},
        ErrorCase{"string_for_sequence", R"({"log_lines":"a"})",
                  "invalid type: string \"a\", expected a sequence at line 1 column 16"},
        ErrorCase{"map_for_sequence", R"({"transfers":{}})",
                  "invalid type: map, expected a sequence at line 1 column 13"},
        ErrorCase{"null_for_device", R"({"device":null})",
                  "invalid type: null, expected struct DeviceInfo at line 1 column 14"},
        ErrorCase{"bool_for_transfer", R"({"transfers":[true]})",
                  "invalid type: boolean `true`, expected struct CapturedTransfer at line 1 column 18"},
        ErrorCase{"top_value_a_string", "\"a\\\"b\"",
                  "invalid type: string \"a\\\"b\", expected struct Session at line 1 column 6"},
        ErrorCase{"vid_too_large", replaced(kGoldenSession, "1921", "65536"),
                  "invalid value: integer `65536`, expected u16 at line 7 column 16"},
        ErrorCase{"bus_negative", replaced(kGoldenSession, "\"bus\": 1", "\"bus\": -1"),
                  "invalid value: integer `-1`, expected u8 at line 4 column 13"},
        ErrorCase{"ts_ms_fraction", replaced(kGoldenSession, "1700000000123", "1.5"),
                  "invalid type: floating point `1.5`, expected u64 at line 29 column 18"},
        ErrorCase{"integer_with_exponent", replaced(kGoldenSession, "\"length\": 9", "\"length\": 1e2"),
                  "invalid type: floating point `100.0`, expected usize at line 33 column 19"},
        ErrorCase{"integer_with_point", replaced(kGoldenSession, "\"endpoint\": 0", "\"endpoint\": 1.0"),
                  "invalid type: floating point `1.0`, expected u8 at line 31 column 21"},
        ErrorCase{"minus_zero_integer", replaced(kGoldenSession, "\"endpoint\": 0", "\"endpoint\": -0"),
                  "invalid type: floating point `-0.0`, expected u8 at line 31 column 20"},
        ErrorCase{"u64_overflow", replaced(kGoldenSession, "1700000000123", "18446744073709551616"),
                  "invalid type: floating point `1.8446744073709552e+19`, expected u64 at line 29 column 35"},
        ErrorCase{"string_for_integer", replaced(kGoldenSession, "\"num_configs\": 1", "\"num_configs\": \"1\\n\""),
                  "invalid type: string \"1\\n\", expected u8 at line 18 column 24"},
        ErrorCase{"null_for_float", R"({"bandwidth":[{"endpoint":1,"direction":"IN","transfer_type":"Bulk",)"
                                    R"("max_packet":64,"interval_us":0,"bandwidth_bps":null}]})",
                  "invalid type: null, expected f64 at line 1 column 120"},
        ErrorCase{"class_lower_case", replaced(kGoldenSession, "\"MassStorage\"", "\"hid\""),
                  "unknown variant `hid`, expected " + kAllVariants + " at line 10 column 18"},
        ErrorCase{"class_unit_not_null", replaced(kGoldenSession, "\"MassStorage\"", "{\"Hid\": 1}"),
                  "invalid type: integer `1`, expected unit at line 10 column 22"},
        ErrorCase{"class_second_member", replaced(kGoldenSession, "\"MassStorage\"", "{\"Hid\": null, \"Cdc\": null}"),
                  "expected value at line 10 column 25"},
        ErrorCase{"class_number", replaced(kGoldenSession, "\"MassStorage\"", "7"),
                  "expected value at line 10 column 14"},
        ErrorCase{"class_key_not_a_string", replaced(kGoldenSession, "\"MassStorage\"", "{7: null}"),
                  "invalid type: integer `7`, expected variant identifier at line 10 column 15"},
        ErrorCase{"missing_bandwidth", replaced(kGoldenSession, "  \"bandwidth\": [],\n", ""),
                  "missing field `bandwidth` at line 37 column 1"},
        ErrorCase{"missing_in_device", replaced(kGoldenSession, "    \"speed\": \"High\",\n", ""),
                  "missing field `speed` at line 18 column 3"},
        ErrorCase{"duplicate_field", R"({"saved_at":"x","saved_at":"y"})",
                  "duplicate field `saved_at` at line 1 column 26"},
        ErrorCase{"duplicate_optional", replaced(kGoldenSession, "\"product\": null", "\"serial\": null"),
                  "duplicate field `serial` at line 16 column 12"}),
    [](const auto& p) { return p.param.name; });

// A member of no field holds any JSON value; its commas, brackets and keys
// keep the rules of the rest of the file, while a lone surrogate, which
// JSON allows, is no fault there. `read` stands for a file that loads.
class UnknownMembers : public ::testing::TestWithParam<ErrorCase> {};

// The golden session with `value` in an unknown first member, on line 1
// from column 7.
std::string with_unknown_member(std::string_view value) {
  // The golden text begins with "{\n", so the first match is its opening line, and "zz" becomes
  // the first member.
  return replaced(kGoldenSession, "{\n", fmt::format("{{\"zz\":{},\n", value));
}

// Uses the same message check as SessionReadErrors.
TEST_P(UnknownMembers, KeepTheRulesOfTheRestOfTheFile) {
  EXPECT_EQ(read_error(GetParam().input), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnknownMembers,
    ::testing::Values(
        ErrorCase{"trailing_comma_in_list", with_unknown_member("[1,]"), "trailing comma at line 1 column 10"},
        ErrorCase{"trailing_comma_in_object", with_unknown_member(R"({"a":1,})"), "trailing comma at line 1 column 14"},
        ErrorCase{"trailing_comma_after_space", with_unknown_member("[1, \n ]"), "trailing comma at line 2 column 2"},
        ErrorCase{"trailing_comma_nested", with_unknown_member(R"([{"a":[true,]}])"),
                  "trailing comma at line 1 column 19"},
        ErrorCase{"trailing_comma_after_container", with_unknown_member(R"({"a":{},})"),
                  "trailing comma at line 1 column 15"},
        ErrorCase{"list_comma_before_brace", with_unknown_member("[1,}"), "expected value at line 1 column 10"},
        ErrorCase{"object_comma_before_bracket", with_unknown_member(R"({"a":1,])"),
                  "key must be a string at line 1 column 14"},
        ErrorCase{"leading_comma_in_list", with_unknown_member("[,]"), "expected value at line 1 column 8"},
        ErrorCase{"leading_comma_in_object", with_unknown_member("{,}"), "key must be a string at line 1 column 8"},
        ErrorCase{"no_comma_in_list", with_unknown_member("[1 2]"), "expected `,` or `]` at line 1 column 10"},
        ErrorCase{"no_comma_in_object", with_unknown_member(R"({"a":1 "b":2})"),
                  "expected `,` or `}` at line 1 column 14"},
        ErrorCase{"eof_after_comma_in_list", R"({"zz":[1,)", "EOF while parsing a value at line 1 column 9"},
        ErrorCase{"eof_after_comma_in_object", R"({"zz":{"a":1,)", "EOF while parsing a value at line 1 column 13"},
        ErrorCase{"eof_in_list", R"({"zz":[1)", "EOF while parsing a list at line 1 column 8"},
        ErrorCase{"eof_in_object", R"({"zz":{"a":1)", "EOF while parsing an object at line 1 column 12"},
        ErrorCase{"lone_trailing_surrogate", with_unknown_member(R"("\uDC00")"), "read"},
        ErrorCase{"lone_leading_surrogate_at_the_end", with_unknown_member(R"("\uD800")"), "read"},
        ErrorCase{"lead_before_a_plain_character", with_unknown_member(R"("\uD800x")"), "read"},
        ErrorCase{"lead_before_another_escape", with_unknown_member(R"("\uD800\n")"), "read"},
        ErrorCase{"lead_with_no_trail", with_unknown_member(R"("\uD800\u0041")"), "read"},
        ErrorCase{"two_leads_then_a_trail", with_unknown_member(R"("\uD800\uD83D\uDE00")"), "read"},
        ErrorCase{"surrogate_in_a_nested_key", with_unknown_member(R"([{"\uDC00":"\uD800"}])"), "read"},
        ErrorCase{"surrogate_in_the_members_own_key", replaced(kGoldenSession, "{\n", "{\"\\uDC00\":1,\n"), "read"},
        ErrorCase{"surrogate_in_a_records_unknown_key",
                  replaced(kGoldenSession, "\"bus\": 1,", "\"bus\": 1, \"b\\uD800us\": 2,"), "read"},
        ErrorCase{"bad_hex_digit", with_unknown_member(R"("\u12g4")"), "invalid escape at line 1 column 12"},
        ErrorCase{"bad_hex_digit_after_a_lead", with_unknown_member(R"("\uD800\u12g4")"),
                  "invalid escape at line 1 column 18"},
        ErrorCase{"eof_in_hex_escape", R"({"zz":"\u00)", "EOF while parsing a string at line 1 column 11"},
        ErrorCase{"invalid_escape", with_unknown_member(R"("a\qb")"), "invalid escape at line 1 column 10"},
        // A field's own text stays strict.
        ErrorCase{"known_string_after_an_unknown_member",
                  replaced(with_unknown_member(R"("\uDC00")"), "\"SanDisk\"", "\"\\uDC00\""),
                  "lone leading surrogate in hex escape at line 14 column 27"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace varnokt
