/*
 * build_interface_path_map turns device interface paths into a map. Its keys are "VID:PID:SERIAL",
 * with the ids and serial upper-cased, plus one "VID:PID:" key for each pair. Each id is the four
 * characters after vid_ or pid_, kept as text without checking for hex. A path without both ids,
 * or with a short one, adds nothing. find_interface_path tries the serial key first and then the
 * pair key.
 */
#include "usb/device/interface_path_map.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

// Appended to every sample path; the map keeps the whole path, suffix included, as the value.
const std::string kGuid = "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// PrintTo prints only the name, so failure messages name the case rather than dumping the paths
// and map.
struct MapCase {
  const char* name;
  std::vector<std::string> paths;
  InterfacePathMap expected;
  friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }
};

class PathMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(PathMap, KeysByVidPidAndSerial) { EXPECT_EQ(build_interface_path_map(GetParam().paths), GetParam().expected); }

// The samples mix cases; the two function paths carry &mi_ after the pid.
const std::string kMouse = "\\\\?\\usb#vid_046d&pid_c077#5&1a2b&0&1" + kGuid;
const std::string kStickA = "\\\\?\\USB#VID_0781&PID_5567#4c53000a" + kGuid;
const std::string kStickB = "\\\\?\\usb#vid_0781&pid_5567#4C53000B" + kGuid;
const std::string kFunction = "\\\\?\\usb#vid_046d&pid_c52b&mi_00#7&1&0&0000" + kGuid;
const std::string kFunctionUpper = "\\\\?\\USB#VID_046D&PID_C52B&MI_01#7&1&0&0001" + kGuid;

// The serial key uses the third '#'-separated part. A third part beginning with MI_ is no serial,
// and an empty third part adds only the pair key. The pair key goes to the pair's first path
// unless a later path of that pair has no serial part. In the last case, "vid_zz&1" gives the id
// "ZZ&1".
INSTANTIATE_TEST_SUITE_P(
    Cases, PathMap,
    ::testing::Values(
        MapCase{"empty", {}, {}},
        MapCase{"serial_key_upper_case_and_first_path_key",
                {kMouse},
                {{"046D:C077:5&1A2B&0&1", kMouse}, {"046D:C077:", kMouse}}},
        MapCase{"two_serials_first_path_for_the_pair",
                {kStickA, kStickB},
                {{"0781:5567:4C53000A", kStickA}, {"0781:5567:4C53000B", kStickB}, {"0781:5567:", kStickA}}},
        // The third part of a function's path is no serial, whatever its case.
        MapCase{"function_parts_are_no_serial",
                {"\\\\?\\usb#vid_046d&pid_c52b#mi_00" + kGuid, "\\\\?\\USB#VID_1111&PID_2222#MI_01" + kGuid},
                {{"046D:C52B:", "\\\\?\\usb#vid_046d&pid_c52b#mi_00" + kGuid},
                 {"1111:2222:", "\\\\?\\USB#VID_1111&PID_2222#MI_01" + kGuid}}},
        MapCase{"function_of_composite_with_serial_part", {kFunction, kFunctionUpper},
                {{"046D:C52B:7&1&0&0000", kFunction}, {"046D:C52B:", kFunction},
                 {"046D:C52B:7&1&0&0001", kFunctionUpper}}},
        // A later path without a serial part replaces the pair's first path.
        MapCase{"later_path_without_serial_wins_the_pair_key",
                {kStickA, "\\\\?\\usb#vid_0781&pid_5567" + kGuid.substr(1)},
                {{"0781:5567:4C53000A", kStickA}, {"0781:5567:", "\\\\?\\usb#vid_0781&pid_5567" + kGuid.substr(1)}}},
        MapCase{"empty_third_part", {"\\\\?\\usb#vid_0001&pid_0002##x"}, {{"0001:0002:", "\\\\?\\usb#vid_0001&pid_0002##x"}}},
        MapCase{"missing_or_short_ids_skipped",
                {"\\\\?\\usb#pid_0001#x#y", "\\\\?\\usb#vid_0001#x#y", "\\\\?\\usb#pid_0001&vid_01", ""},
                {}},
        // The characters are kept as text, hexadecimal or not.
        MapCase{"ids_stay_text", {"x#vid_zz&1&pid_0001"}, {{"ZZ&1:0001:", "x#vid_zz&1&pid_0001"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// The serial is upper-cased before lookup. A serial that is not in the map, or no serial, falls
// back to the pair key. An unknown pair gives nullopt.
TEST(FindInterfacePath, SerialKeyFirstThenThePair) {
  const auto map = build_interface_path_map({kStickA, kStickB});
  EXPECT_EQ(find_interface_path(map, 0x0781, 0x5567, "4c53000b"), kStickB);  // lower-case serial text
  EXPECT_EQ(find_interface_path(map, 0x0781, 0x5567, "4C53000A"), kStickA);
  EXPECT_EQ(find_interface_path(map, 0x0781, 0x5567, "OTHER"), kStickA);
  EXPECT_EQ(find_interface_path(map, 0x0781, 0x5567, std::nullopt), kStickA);
  EXPECT_EQ(find_interface_path(map, 0x0781, 0x5568, "4C53000A"), std::nullopt);
  EXPECT_EQ(find_interface_path(map, 0x046D, 0xC077, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace varnokt
