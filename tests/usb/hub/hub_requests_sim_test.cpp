/*
 * Runs the hub request helpers against a simulated machine and checks both their results and the
 * requests they send. StringDescriptor gives one device a string 1 that is well formed, given as
 * raw bytes, or absent, optionally cuts the reply short, and checks what get_string_descriptor
 * returns. HubRequests opens the root hub of a two-port controller once in SetUp and reuses that
 * handle to check configuration descriptors, connection information, the root hub name, open_path
 * failure, handle ownership and interface path listing.
 */
#include "usb/hub/hub_requests.h"

#include <gtest/gtest.h>

#include "support/sim_machine.h"
#include "support/text.h"
#include "usb/hub/open_path.h"

namespace varnokt {
namespace {

using sim::Bytes;

// Each row sets units, raw or neither; with neither the device has no string 1 and the expected
// result is nullopt, as in device_stalls.
struct StringCase {
  const char* name;
  std::optional<std::u16string> units;  // answered as a well-formed descriptor
  std::optional<Bytes> raw;             // answered exactly
  std::optional<std::uint32_t> cut_to;  // the reply's byte count, header included
  std::optional<std::string> expected;
  friend void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }
};

class StringDescriptor : public SimMachineTestWithParam<StringCase> {
 protected:
  // Builds string 1 from the row before attaching the device to port 1, then cuts the descriptor
  // request's reply to cut_to bytes when the row sets it.
  void SetUp() override {
    SimMachineTest::SetUp();
    root = &machine->add_controller(2).root_hub();
    auto d = sim::device(0x1234, 0x0001);
    if (GetParam().units) d.string(1, *GetParam().units);
    if (GetParam().raw) d.raw_strings[1] = *GetParam().raw;
    root->attach(1, d);
    if (GetParam().cut_to)
      machine->inject({.code = kIoctlGetDescriptorFromNodeConnection, .action = sim::FaultAction::Short,
                       .bytes = *GetParam().cut_to});
  }
  sim::Hub* root = nullptr;
};

// Also checks that exactly one descriptor request went out, to port 1, with value 0x0301:
// descriptor type 3 in the high byte and string index 1 in the low byte, as USB encodes it.
TEST_P(StringDescriptor, ReadsOnlyWhatCameBack) {
  auto hub = open_path("\\\\.\\" + root->name());
  ASSERT_TRUE(hub.has_value());
  EXPECT_EQ(get_string_descriptor(hub->get(), 1, 1), GetParam().expected);
  ASSERT_EQ(machine->count_calls("DeviceIoControl", kIoctlGetDescriptorFromNodeConnection), 1u);
  const auto calls = machine->calls();
  const auto& request = calls.back();
  EXPECT_EQ(request.port, 1u);
  EXPECT_EQ(request.value, 0x0301);
}

const std::string kReplacement = "\xEF\xBF\xBD";

// "Mouse" makes a 12-byte descriptor, 2 header bytes plus 5 UTF-16 units, read after 12 bytes of
// header, so a 24-byte reply gives the string while 23 or 13 give nothing. The 126-unit row fills
// 254 bytes, the largest even length. Lengths 0 to 3 leave no whole unit after the 2 header bytes,
// an odd length drops its last byte, and trimming also removes U+3000.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringDescriptor,
    ::testing::Values(
        StringCase{"plain", u"Mouse", {}, {}, "Mouse"},
        StringCase{"trimmed", u" \tMouse\x3000", {}, {}, "Mouse"},
        StringCase{"white_space_only", u"  \t", {}, {}, std::nullopt},
        StringCase{"empty", u"", {}, {}, std::nullopt},
        StringCase{"longest", std::u16string(126, u'x'), {}, {}, std::string(126, 'x')},
        StringCase{"length_0", {}, Bytes{0, 3, 'A', 0}, {}, std::nullopt},
        StringCase{"length_1", {}, Bytes{1, 3, 'A', 0}, {}, std::nullopt},
        StringCase{"length_2", {}, Bytes{2, 3, 'A', 0}, {}, std::nullopt},
        StringCase{"length_3", {}, Bytes{3, 3, 'A', 0}, {}, std::nullopt},
        StringCase{"odd_length_drops_last_byte", {}, Bytes{5, 3, 'A', 0, 'B'}, {}, "A"},
        StringCase{"length_shorter_than_data", {}, Bytes{4, 3, 'A', 0, 'B', 0}, {}, "A"},
        StringCase{"length_beyond_data", {}, Bytes{10, 3, 'A', 0, 'B', 0}, {}, std::nullopt},
        StringCase{"type_plays_no_part", {}, Bytes{4, 0x99, 'A', 0}, {}, "A"},
        StringCase{"lone_length_byte", {}, Bytes{4}, {}, std::nullopt},
        StringCase{"reply_cut_below_length", u"Mouse", {}, 12 + 11, std::nullopt},
        StringCase{"reply_cut_to_header_and_length", u"Mouse", {}, 13, std::nullopt},
        StringCase{"reply_cut_at_exact_length", u"Mouse", {}, 12 + 12, "Mouse"},
        StringCase{"unpaired_high_surrogate", std::u16string{u'A', u'\xD800', u'B'}, {}, {}, "A" + kReplacement + "B"},
        StringCase{"unpaired_low_surrogate_at_end", std::u16string{u'A', u'\xDC00'}, {}, {}, "A" + kReplacement},
        StringCase{"paired_surrogates", std::u16string{u'\xD83D', u'\xDD0A'}, {}, {}, "\xF0\x9F\x94\x8A"},
        StringCase{"device_stalls", {}, {}, {}, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// One device on port 1 with manufacturer and product strings, an empty third string that leaves
// iSerialNumber 0, and one configuration of one interface and one endpoint; the root hub handle
// stays open across each test.
class HubRequests : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    auto& c = machine->add_controller(2);
    controller_path = c.interface_path;
    root = &c.root_hub();
    root->attach(1, sim::device(0x1234, 0x0001)
                        .strings3("Maker", "Thing", "")
                        .config(sim::ConfigBuilder().interface(0, 0, 0xFF, 0, 0).endpoint(0x81, 2, 512, 0)));
    auto hub = open_path("\\\\.\\" + root->name());
    ASSERT_TRUE(hub.has_value());
    root_handle = std::move(*hub);
  }
  std::string controller_path;
  sim::Hub* root = nullptr;
  OwnedHandle root_handle;
};

TEST_F(HubRequests, IndexZeroSendsNothing) {
  EXPECT_EQ(get_string_descriptor(root_handle.get(), 1, 0), std::nullopt);
  EXPECT_EQ(machine->count_calls("DeviceIoControl"), 0u);
}

// The 9-byte head reports a total length of 25: a 9-byte configuration header, a 9-byte interface
// and a 7-byte endpoint. Asking for 100 then returns only those 25.
TEST_F(HubRequests, ConfigurationDescriptorAsManyBytesAsCameBack) {
  const auto head = get_config_descriptor(root_handle.get(), 1, 0, 9);
  ASSERT_TRUE(head.has_value());
  ASSERT_EQ(head->size(), 9u);
  EXPECT_EQ((*head)[1], 2);
  EXPECT_EQ((*head)[2], 9 + 9 + 7);
  const auto whole = get_config_descriptor(root_handle.get(), 1, 0, 100);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), 25u);  // the device has no more to give
  // High byte 2 is the configuration descriptor type, low byte 0 the configuration index.
  EXPECT_EQ(machine->calls().back().value, 0x0200);

  EXPECT_EQ(get_config_descriptor(root_handle.get(), 1, 1, 9), std::nullopt);  // no second configuration
  // A 12-byte reply is all header and no descriptor, which yields an empty buffer rather than the
  // nullopt of a failed request.
  machine->inject({.code = kIoctlGetDescriptorFromNodeConnection, .action = sim::FaultAction::Short, .bytes = 12});
  EXPECT_EQ(get_config_descriptor(root_handle.get(), 1, 0, 9), Bytes{});
}

TEST_F(HubRequests, ConnectionInformationNeedsTheFixedPart) {
  const auto info = connection_information(root_handle.get(), 1);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->descriptor.idVendor, 0x1234);
  EXPECT_EQ(info->descriptor.idProduct, 0x0001);
  EXPECT_EQ(info->descriptor.bcdUSB, 0x0200);
  EXPECT_EQ(info->descriptor.bMaxPacketSize0, 64);
  EXPECT_EQ(info->descriptor.iManufacturer, 1);
  EXPECT_EQ(info->descriptor.iProduct, 2);
  EXPECT_EQ(info->descriptor.iSerialNumber, 0);
  EXPECT_EQ(info->descriptor.bNumConfigurations, 1);
  EXPECT_EQ(info->speed, 2);
  EXPECT_FALSE(info->is_hub);

  // A 34-byte reply is one short of what connection_information accepts; the 35-byte cut after it
  // is enough.
  machine->inject({.code = kIoctlGetNodeConnectionInformationEx, .action = sim::FaultAction::Short, .bytes = 34});
  EXPECT_EQ(connection_information(root_handle.get(), 1), std::nullopt);
  machine->clear_faults();
  machine->inject({.code = kIoctlGetNodeConnectionInformationEx, .action = sim::FaultAction::Short, .bytes = 35});
  EXPECT_TRUE(connection_information(root_handle.get(), 1).has_value());
}

// root_hub_name gives nullopt both when the reply claims only 3 bytes and when the request is
// faulted with no action given; hub_port_count then reports the controller's two ports.
TEST_F(HubRequests, RootHubNameFromTheController) {
  auto controller = open_path(controller_path);
  ASSERT_TRUE(controller.has_value());
  EXPECT_EQ(root_hub_name(controller->get()), root->name());
  machine->inject({.code = kIoctlGetRootHubName, .action = sim::FaultAction::ActualLength, .actual_length = 3});
  EXPECT_EQ(root_hub_name(controller->get()), std::nullopt);
  machine->clear_faults();
  machine->inject({.code = kIoctlGetRootHubName});
  EXPECT_EQ(root_hub_name(controller->get()), std::nullopt);
  machine->clear_faults();
  EXPECT_EQ(hub_port_count(root_handle.get()), 2);
}

// The error message carries the path exactly as passed, and the failed CreateFile is the last call
// recorded.
TEST_F(HubRequests, OpenPathFailureNamesThePath) {
  auto missing = open_path("\\\\.\\NO_SUCH_HUB");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "Cannot open '\\\\.\\NO_SUCH_HUB'");
  const auto calls = machine->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().op, "CreateFile");
  EXPECT_EQ(calls.back().code, 0u);  // no read or write rights
}

// Only the SetUp handle is open at first. A move leaves the source invalid without closing, the
// new owner closes at scope end, and close() releases the last handle.
TEST_F(HubRequests, HandlesCloseWithTheirOwner) {
  EXPECT_EQ(machine->open_handles(), 1u);
  {
    auto second = open_path("\\\\.\\" + root->name());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(machine->open_handles(), 2u);
    OwnedHandle moved = std::move(*second);
    EXPECT_FALSE(second->valid());
    EXPECT_EQ(machine->open_handles(), 2u);
  }
  EXPECT_EQ(machine->open_handles(), 1u);
  root_handle.close();
  EXPECT_EQ(machine->open_handles(), 0u);
}

// Each class lists only its own paths: the one device, its VID and PID lower case in the path
// prefix, and the controller's own path.
TEST_F(HubRequests, InterfacePathsOfEachClass) {
  const auto paths = varnokt::device_interface_paths(platform::kGuidUsbDevice);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_TRUE(paths[0].starts_with("\\\\?\\usb#vid_1234&pid_0001#"));
  EXPECT_EQ(varnokt::device_interface_paths(platform::kGuidUsbHostController),
            std::vector<std::string>{controller_path});
}

}  // namespace
}  // namespace varnokt
