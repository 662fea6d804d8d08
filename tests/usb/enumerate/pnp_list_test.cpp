/*
 * Checks parse_pnp_list, which turns the raw PowerShell JSON bytes into preliminary records
 * holding only instance id, vid, pid and an optional product. Also checks parse_hex4, which reads
 * a four-character hex field. Each parameterised case feeds bytes and compares the full record
 * list. The cases fix the rules: a lone object or an array is accepted and order is kept. A
 * duplicate vid/pid keeps the first entry, and composite-function and lamp-array entries are
 * skipped. Any malformed JSON gives no records, while bad UTF-8 and lone surrogates become U+FFFD.
 */
#include "usb/enumerate/pnp_list.h"

#include <gtest/gtest.h>

#include "support/record_invariants.h"

namespace varnokt {
namespace {

struct Expected {
  std::string instance_id;
  std::uint16_t vid;
  std::uint16_t pid;
  std::optional<std::string> product;
};

struct PnpCase {
  const char* name;
  std::string output;
  std::vector<Expected> records;
  friend void PrintTo(const PnpCase& c, std::ostream* os) { *os << c.name; }
};

// Builds the record the parser should give, mirroring vid/pid into the descriptor as the merge
// test's listed() does.
UsbDevice preliminary(const Expected& e) {
  UsbDevice d;
  d.instance_id = e.instance_id;
  d.vid = e.vid;
  d.pid = e.pid;
  d.descriptor.idVendor = e.vid;
  d.descriptor.idProduct = e.pid;
  d.product = e.product;
  return d;
}

// One object shaped like a ConvertTo-Json entry; name and id are raw JSON, so a case can pass
// null, numbers or escapes.
std::string entry(const std::string& name_json, const std::string& id_json) {
  return R"({"FriendlyName":)" + name_json + R"(,"InstanceId":)" + id_json + R"(,"Class":"USB","Status":"OK"})";
}

const std::string kMouse = entry(R"("USB Optical Mouse")", R"("USB\\VID_046D&PID_C077\\5&1A2B&0&1")");
const std::string kStick = entry(R"("USB Mass Storage Device")", R"("USB\\VID_0781&PID_5567\\4C53000")");
const Expected kMouseRecord{"USB\\VID_046D&PID_C077\\5&1A2B&0&1", 0x046D, 0xC077, "USB Optical Mouse"};
const Expected kStickRecord{"USB\\VID_0781&PID_5567\\4C53000", 0x0781, 0x5567, "USB Mass Storage Device"};

// `levels` arrays, each the only element of the one around it.
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// UTF-8 bytes of U+FFFD, the replacement character.
const std::string kReplacement = "\xEF\xBF\xBD";

class PnpList : public ::testing::TestWithParam<PnpCase> {};

TEST_P(PnpList, GivesPreliminaryRecords) {
  const auto& c = GetParam();
  // Views the string's bytes as unsigned, including any embedded NUL, so the parser sees exactly
  // what the case wrote.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.output.data());
  const auto records = parse_pnp_list(std::span(bytes, c.output.size()));
  std::vector<UsbDevice> expected;
  for (const auto& e : c.records) expected.push_back(preliminary(e));
  EXPECT_EQ(records, expected);
  expect_record_invariants(records);
}

// Some worked cases. +46D reads as 0x046D. MI_00 is skipped but mi_01 is kept, because the tag
// check is case-sensitive. With VID_XYZW first, the record is dropped even though a good VID_
// follows. Ids given as numbers or under lower-case keys read as empty text, so only the string id
// under InstanceId survives. Any byte after the value other than white space, including a NUL,
// rejects the whole list. Nesting of 100000 levels is a skipped element, a skipped member, or an
// empty result, never a crash.
INSTANTIATE_TEST_SUITE_P(
    Cases, PnpList,
    ::testing::Values(
        PnpCase{"nothing", "", {}},
        PnpCase{"only_white_space", "\r\n  \r\n", {}},
        PnpCase{"one_object", kMouse + "\r\n", {kMouseRecord}},
        PnpCase{"array_in_order", "[" + kStick + "," + kMouse + "]\r\n", {kStickRecord, kMouseRecord}},
        PnpCase{"duplicate_pair_keeps_first",
                "[" + kMouse + "," + entry(R"("Other")", R"("USB\\VID_046D&PID_C077\\9&9")") + "]",
                {kMouseRecord}},
        PnpCase{"composite_function_skipped_case_sensitively",
                "[" + entry(R"("Receiver")", R"("USB\\VID_046D&PID_C52B&MI_00\\7&1")") + "," +
                    entry(R"("Receiver")", R"("USB\\VID_046D&PID_C52B&mi_01\\7&2")") + "]",
                {{"USB\\VID_046D&PID_C52B&mi_01\\7&2", 0x046D, 0xC52B, "Receiver"}}},
        PnpCase{"lamp_array_skipped",
                "[" + entry(R"("Lamps")", R"("USB\\VID_1234&PID_0001&LAMPARRAY\\1")") + "," + kMouse + "]",
                {kMouseRecord}},
        PnpCase{"escaped_ampersands",
                R"([{"FriendlyName":"Receiver","InstanceId":"USB\\VID_046D\u0026PID_C52B\u0026MI_00\\7\u00261"},)"
                R"({"FriendlyName":"Mouse","InstanceId":"USB\\VID_046D\u0026PID_C077\\5\u00261"}])",
                {{"USB\\VID_046D&PID_C077\\5&1", 0x046D, 0xC077, "Mouse"}}},
        PnpCase{"lower_case_id_found_and_kept_as_printed", entry("null", R"("usb\\vid_046d&pid_c077\\x")"),
                {{"usb\\vid_046d&pid_c077\\x", 0x046D, 0xC077, std::nullopt}}},
        PnpCase{"plus_sign_leaves_three_digits", entry(R"("Pad")", R"("USB\\VID_+46D&PID_+00A\\1")"),
                {{"USB\\VID_+46D&PID_+00A\\1", 0x046D, 0x000A, "Pad"}}},
        PnpCase{"bad_hex_skipped",
                "[" + entry("null", R"("USB\\VID_04G1&PID_0001\\1")") + "," +
                    entry("null", R"("USB\\VID_++46&PID_0001\\1")") + "," +
                    entry("null", R"("USB\\VID_-46D&PID_0001\\1")") + "," +
                    entry("null", R"("USB\\VID_04 1&PID_0001\\1")") + "," + entry("null", R"("USB\\PID_0001&VID_04")") +
                    "," + entry("null", R"("USB\\VID_046D")") + "," + kMouse + "]",
                {kMouseRecord}},
        PnpCase{"first_tag_counts_even_when_later_one_is_good",
                entry("null", R"("USB\\VID_XYZW&VID_046D&PID_C077\\1")"), {}},
        PnpCase{"non_string_values_are_empty_text",
                R"([{"FriendlyName":"A","InstanceId":1234},{"FriendlyName":7,"InstanceId":"USB\\VID_0001&PID_0002"},)"
                R"({"friendlyname":"B","instanceid":"USB\\VID_0003&PID_0004"}, 5, "USB\\VID_0005&PID_0006", null])",
                {{"USB\\VID_0001&PID_0002", 0x0001, 0x0002, std::nullopt}}},
        PnpCase{"friendly_names_trimmed_and_generic_ones_dropped",
                "[" + entry(R"("  Mouse \t")", R"("USB\\VID_0001&PID_0001")") + "," +
                    entry(R"(" USB Composite Device ")", R"("USB\\VID_0001&PID_0002")") + "," +
                    entry(R"x("USB Input Device (HID)")x", R"("USB\\VID_0001&PID_0003")") + "," +
                    entry(R"("   ")", R"("USB\\VID_0001&PID_0004")") + "," +
                    entry(R"("USB Composite Device 2")", R"("USB\\VID_0001&PID_0005")") + "]",
                {{"USB\\VID_0001&PID_0001", 1, 1, "Mouse"},
                 {"USB\\VID_0001&PID_0002", 1, 2, std::nullopt},
                 {"USB\\VID_0001&PID_0003", 1, 3, std::nullopt},
                 {"USB\\VID_0001&PID_0004", 1, 4, std::nullopt},
                 {"USB\\VID_0001&PID_0005", 1, 5, "USB Composite Device 2"}}},
        PnpCase{"invalid_json", "[" + kMouse + ",", {}},
        PnpCase{"trailing_garbage", kMouse + " x", {}},
        PnpCase{"garbage_after_a_nul_byte", kMouse + std::string("\0x", 2), {}},
        PnpCase{"a_nul_byte_after_the_value", kMouse + std::string(1, '\0'), {}},
        PnpCase{"a_json_number", "42", {}},
        PnpCase{"a_json_string", R"("USB\\VID_046D&PID_C077")", {}},
        PnpCase{"empty_array", "[]", {}},
        // A console code page writes é as one byte; the list must survive it.
        PnpCase{"invalid_utf8_bytes", entry("\"Cam\xE9ra\"", R"("USB\\VID_046D&PID_0825\\1")") + "\r\n",
                {{"USB\\VID_046D&PID_0825\\1", 0x046D, 0x0825, "Cam\xEF\xBF\xBDra"}}},
        // Depth costs memory, never the stack.
        PnpCase{"deeply_nested_list", nested(100'000), {}},
        PnpCase{"deeply_nested_element_beside_a_record", "[" + kMouse + "," + nested(100'000) + "]", {kMouseRecord}},
        PnpCase{"deeply_nested_member_of_a_record",
                R"({"InstanceId":"USB\\VID_046D&PID_C077\\1","Extra":)" + nested(100'000) + "}",
                {{"USB\\VID_046D&PID_C077\\1", 0x046D, 0xC077, std::nullopt}}},
        PnpCase{"deeply_nested_and_unclosed", std::string(100'000, '['), {}},
        // A Windows name may hold a lone surrogate; only that name changes.
        PnpCase{"unpaired_surrogate_escape",
                R"({"InstanceId":"USB\\VID_046D&PID_C077\\1","FriendlyName":"\ud800"})",
                {{"USB\\VID_046D&PID_C077\\1", 0x046D, 0xC077, kReplacement}}},
        PnpCase{"unpaired_surrogates_keep_every_record",
                "[" + entry(R"("Pad \udc00 \ud83d\udd0a")", R"("USB\\VID_0001&PID_0001")") + "," +
                    entry(R"("Cam")", R"("USB\\VID_0001&PID_0002\\\ud800x")") + "," + kMouse + "]",
                {{"USB\\VID_0001&PID_0001", 1, 1, "Pad " + kReplacement + " \xF0\x9F\x94\x8A"},
                 {"USB\\VID_0001&PID_0002\\" + kReplacement + "x", 1, 2, "Cam"},
                 kMouseRecord}}),
    [](const auto& p) { return std::string(p.param.name); });

// Exactly four characters are required: hex digits of either case, or one leading plus followed by
// three hex digits. A second plus, a trailing plus, three digits, a 0x prefix or a space all give
// nullopt.
TEST(ParseHex4, DigitsOfEitherCaseAndOnePlus) {
  EXPECT_EQ(parse_hex4("046D"), 0x046D);
  EXPECT_EQ(parse_hex4("c52b"), 0xC52B);
  EXPECT_EQ(parse_hex4("FFFF"), 0xFFFF);
  EXPECT_EQ(parse_hex4("+46D"), 0x046D);
  EXPECT_EQ(parse_hex4("++46"), std::nullopt);
  EXPECT_EQ(parse_hex4("46D+"), std::nullopt);
  EXPECT_EQ(parse_hex4("046"), std::nullopt);
  EXPECT_EQ(parse_hex4("0x46"), std::nullopt);
  EXPECT_EQ(parse_hex4(" 46D"), std::nullopt);
}

}  // namespace
}  // namespace varnokt
