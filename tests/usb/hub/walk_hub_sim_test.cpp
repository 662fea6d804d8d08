/*
 * Walks simulated USB trees with walk_hub and checks the records it yields, the requests it sends,
 * and that every hub handle it opened is closed again. HubWalk builds one fixed tree, maps device
 * interface paths, then clears the call log so counts cover only the walk. Its walk() helper
 * starts at the root hub with the port chain {1} and checks the shared record invariants. Further
 * tests inject failures, vary the claimed connection-name length, exceed the hub depth limit, and
 * make ports name hubs already walked.
 */
#include "usb/hub/walk_hub.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/record_invariants.h"
#include "support/sim_machine.h"
#include "support/text.h"
#include "usb/hub/hub_requests.h"
#include "usb/hub/open_path.h"

namespace varnokt {
namespace {

using Chain = std::vector<std::uint32_t>;

// One controller: a mouse on root port 1, hub A on root port 2 with a
// keyboard on its port 1 and hub B on its port 3, a stick on hub B's port 2.
class HubWalk : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    // Besides the usual three, the mouse has strings 4, 5, 15 and 16, so the probe of indices 4 to
    // 15 meets a blank one, two kept ones and one just past the range.
    root = &machine->add_controller(4).root_hub();
    root->attach(1, sim::device(0x046D, 0xC077)
                        .strings3("Logitech", "USB Optical Mouse", "")
                        .string(4, u"  ")
                        .string(5, u"Build 42")
                        .string(15, u"Last")
                        .string(16, u"Beyond")
                        .config(sim::ConfigBuilder(1, 0xA0, 50).interface(0, 0, 3, 1, 2).endpoint(0x81, 3, 4, 10))
                        .at_speed(1));
    // The last argument of attach_hub is the new hub's port count: four for hub A, two for hub B.
    hub_a = &root->attach_hub(2, sim::device(0x05E3, 0x0610).strings3("Genesys", "USB2.1 Hub", ""), 4);
    hub_a->attach(1, sim::device(0x04D9, 0x1603).strings3("Holtek", "Keyboard", "kb01").at_speed(7));
    hub_b = &hub_a->attach_hub(3, sim::device(0x2109, 0x2817), 2);
    // Two configurations, the second with configuration value 2, and a lower-case serial used for
    // the path lookup.
    hub_b->attach(2, sim::device(0x0781, 0x5567)
                         .strings3("SanDisk", "Cruzer", "4c530001")
                         .config(sim::ConfigBuilder().interface(0, 0, 8, 6, 0x50).endpoint(0x81, 2, 512, 0)
                                     .endpoint(0x02, 2, 512, 0))
                         .config(sim::ConfigBuilder(2).interface(0, 0, 8, 6, 0x50))
                         .at_speed(3));
    paths = build_interface_path_map(varnokt::device_interface_paths(platform::kGuidUsbDevice));
    machine->clear_calls();
  }

  // Each call starts with an empty WalkedHubs, so repeated walks in one test never see each
  // other's hubs; every hub opened must be closed by return.
  std::vector<UsbDevice> walk() {
    std::vector<UsbDevice> out;
    WalkedHubs walked;
    walk_hub(path_of(*root), {1}, paths, walked, out);
    expect_record_invariants(out);
    EXPECT_EQ(machine->open_handles(), 0u);
    return out;
  }
  static std::string path_of(const sim::Hub& h) { return "\\\\.\\" + h.name(); }
  static std::vector<std::uint16_t> vids(const std::vector<UsbDevice>& devices) {
    std::vector<std::uint16_t> out;
    for (const auto& d : devices) out.push_back(d.vid);
    return out;
  }
  // Counts only DeviceIoControl calls of this code sent to this hub's path for this port.
  std::size_t calls_to(std::uint32_t code, const sim::Hub& hub, std::uint32_t port) const {
    std::size_t n = 0;
    for (const auto& c : machine->calls())
      if (c.op == "DeviceIoControl" && c.code == code && c.target == path_of(hub) && c.port == port) ++n;
    return n;
  }

  sim::Hub* root = nullptr;
  sim::Hub* hub_a = nullptr;
  sim::Hub* hub_b = nullptr;
  InterfacePathMap paths;
};

// Depth first, with each hub's record after everything below it: the mouse, hub A's subtree
// (keyboard, stick, hub B), then hub A. Each chain extends {1} by one port per level, and hub_path
// names the parent hub, not the device.
TEST_F(HubWalk, DevicesBelowAHubComeBeforeIt) {
  const auto out = walk();
  ASSERT_EQ(vids(out), (std::vector<std::uint16_t>{0x046D, 0x04D9, 0x0781, 0x2109, 0x05E3}));
  EXPECT_EQ(out[0].port_chain, (Chain{1, 1}));
  EXPECT_EQ(out[1].port_chain, (Chain{1, 2, 1}));
  EXPECT_EQ(out[2].port_chain, (Chain{1, 2, 3, 2}));
  EXPECT_EQ(out[3].port_chain, (Chain{1, 2, 3}));
  EXPECT_EQ(out[4].port_chain, (Chain{1, 2}));
  EXPECT_EQ(out[0].hub_path, path_of(*root));
  EXPECT_EQ(out[1].hub_path, path_of(*hub_a));
  EXPECT_EQ(out[2].hub_path, path_of(*hub_b));
  EXPECT_EQ(out[3].hub_path, path_of(*hub_a));
  EXPECT_EQ(out[4].hub_path, path_of(*root));
  EXPECT_EQ(out[2].port, 2u);
}

// Power byte 50 comes back as 100 mA; of strings 4 to 15, blank index 4 is dropped while 5 and 15
// stay, and 16 is never read. Speed byte 1 gives Full, 3 Super and 7 Unknown.
TEST_F(HubWalk, RecordHoldsWhatTheHubDriverSaid) {
  const auto out = walk();
  const UsbDevice& mouse = out[0];
  EXPECT_EQ(mouse.descriptor, (DeviceDescriptor{0x0200, 0x046D, 0xC077, 0x0100, 0, 0, 0, 64, 1, 2, 0, 1}));
  EXPECT_EQ(mouse.manufacturer, "Logitech");
  EXPECT_EQ(mouse.product, "USB Optical Mouse");
  EXPECT_EQ(mouse.serial, std::nullopt);
  using Strings = std::vector<std::pair<std::uint8_t, std::string>>;
  EXPECT_EQ(mouse.extra_strings, (Strings{{5, "Build 42"}, {15, "Last"}}));
  ASSERT_EQ(mouse.configs.size(), 1u);
  EXPECT_EQ(mouse.configs[0].max_power_ma, 100);
  EXPECT_EQ(mouse.configs[0].attributes, 0xA0);
  ASSERT_EQ(mouse.configs[0].interfaces.size(), 1u);
  EXPECT_EQ(mouse.configs[0].interfaces[0].endpoints.size(), 1u);
  EXPECT_EQ(mouse.speed, UsbSpeed::Full);
  ASSERT_TRUE(mouse.winusb_path.has_value());
  EXPECT_TRUE(mouse.winusb_path->starts_with("\\\\?\\usb#vid_046d&pid_c077#"));
  EXPECT_EQ(mouse.instance_id, "");

  EXPECT_EQ(out[1].speed, UsbSpeed::Unknown);  // speed byte 7
  EXPECT_EQ(out[2].speed, UsbSpeed::Super);
  EXPECT_EQ(out[2].configs.size(), 2u);
  EXPECT_EQ(out[2].configs[1].configuration_value, 2);
  // A lower-case serial finds the path stored under its upper-case key.
  EXPECT_EQ(out[2].serial, "4c530001");
  EXPECT_EQ(out[2].winusb_path, "\\\\?\\usb#vid_0781&pid_5567#4c530001#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
}

// Connection information is asked once per port of the three hubs, 4 + 4 + 2. For the mouse:
// manufacturer and product, twelve probes of strings 4 to 15, then the 9-byte configuration head
// and the whole configuration.
TEST_F(HubWalk, RequestsPerDevice) {
  walk();
  // Connection names only for the two hubs.
  EXPECT_EQ(machine->count_calls("DeviceIoControl", kIoctlGetNodeConnectionName), 2u);
  EXPECT_EQ(calls_to(kIoctlGetNodeConnectionName, *root, 2), 1u);
  EXPECT_EQ(calls_to(kIoctlGetNodeConnectionName, *hub_a, 3), 1u);
  // Every port asked once; strings 0 never asked.
  EXPECT_EQ(machine->count_calls("DeviceIoControl", kIoctlGetNodeConnectionInformationEx), 4u + 4u + 2u);
  for (const auto& c : machine->calls()) {
    if (c.code == kIoctlGetDescriptorFromNodeConnection) {
      EXPECT_NE(c.value, 0x0300);
    }
  }
  // The mouse: its two strings, strings 4 to 15, and 9 bytes then the whole configuration.
  EXPECT_EQ(calls_to(kIoctlGetDescriptorFromNodeConnection, *root, 1), 2u + 12u + 2u);
  // Each hub opened once and closed.
  EXPECT_EQ(machine->count_calls("CreateFile"), 3u);
  EXPECT_EQ(machine->count_calls("CloseHandle"), 3u);
}

// A hub that cannot be opened, or whose node information fails, loses the devices below it but
// keeps its own record, as hub B (0x2109) and hub A (0x05E3) do; a short connection information
// drops just that port's device. Faults are cleared per row and each walk() starts afresh.
TEST_F(HubWalk, FailuresLeaveOutOnlyWhatTheyConcern) {
  struct Case {
    const char* name;
    sim::Fault fault;
    std::vector<std::uint16_t> vids;
  } cases[] = {
      {"hub_b_does_not_open",
       {.on = sim::FaultOn::CreateFile, .target_contains = hub_b->name()},
       {0x046D, 0x04D9, 0x2109, 0x05E3}},
      {"hub_a_node_information_fails",
       {.code = kIoctlGetNodeInformation, .target_contains = hub_a->name()},
       {0x046D, 0x05E3}},
      {"short_connection_information",
       {.code = kIoctlGetNodeConnectionInformationEx, .target_contains = root->name(), .port = 1u,
        .action = sim::FaultAction::Short, .bytes = 34},
       {0x04D9, 0x0781, 0x2109, 0x05E3}},
      {"connection_name_fails",
       {.code = kIoctlGetNodeConnectionName, .port = 3u},
       {0x046D, 0x04D9, 0x2109, 0x05E3}},
      {"root_hub_does_not_open", {.on = sim::FaultOn::CreateFile, .target_contains = root->name()}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine->clear_faults();
    machine->inject(c.fault);
    EXPECT_EQ(vids(walk()), c.vids);
  }
}

// Every descriptor request to hub B fails, so the stick keeps its device descriptor from
// connection information but has no strings or configurations.
TEST_F(HubWalk, FailedStringsAndConfigurationsStillGiveARecord) {
  machine->inject({.code = kIoctlGetDescriptorFromNodeConnection, .target_contains = hub_b->name()});
  const auto out = walk();
  const UsbDevice& stick = out[2];
  EXPECT_EQ(stick.vid, 0x0781);
  EXPECT_EQ(stick.descriptor.bNumConfigurations, 2);
  EXPECT_TRUE(stick.configs.empty());
  EXPECT_EQ(stick.serial, std::nullopt);
  EXPECT_EQ(stick.manufacturer, std::nullopt);
  // Without its serial it finds the path of its VID and PID.
  EXPECT_TRUE(stick.winusb_path.has_value());
  EXPECT_EQ(stick.port_chain, (Chain{1, 2, 3, 2}));
}

TEST_F(HubWalk, ConfigurationsThatFailOrComeBackShortAreLeftOut) {
  // Configuration 0's 9-byte head comes back short; configuration 1 answers.
  machine->inject({.code = kIoctlGetDescriptorFromNodeConnection, .target_contains = hub_b->name(),
                   .value = 0x0200, .action = sim::FaultAction::Short, .bytes = 12 + 8, .times = 1});
  auto out = walk();
  ASSERT_EQ(out[2].configs.size(), 1u);
  EXPECT_EQ(out[2].configs[0].configuration_value, 2);

  // The whole descriptor fails the second time it is asked.
  machine->clear_faults();
  // Value 0x0201 targets configuration index 1, so this time only configuration value 1 remains.
  machine->inject({.code = kIoctlGetDescriptorFromNodeConnection, .target_contains = hub_b->name(),
                   .value = 0x0201, .action = sim::FaultAction::Short, .bytes = 12 + 8});
  out = walk();
  ASSERT_EQ(out[2].configs.size(), 1u);
  EXPECT_EQ(out[2].configs[0].configuration_value, 1);
}

// A total length of 18 covers the 9-byte configuration header and the 9-byte interface, so the
// 7-byte endpoint past it is never parsed.
TEST_F(HubWalk, ConfigurationLongerThanItsTotalLengthIsCutThere) {
  hub_b->detach(2);
  hub_b->attach(2, sim::device(0x0781, 0x5567).config(
                       sim::ConfigBuilder().interface(0, 0, 8, 6, 0x50).endpoint(0x81, 2, 512, 0).total_length(18)));
  const auto out = walk();
  ASSERT_EQ(out[2].configs.size(), 1u);
  ASSERT_EQ(out[2].configs[0].interfaces.size(), 1u);
  EXPECT_TRUE(out[2].configs[0].interfaces[0].endpoints.empty());
}

// Per row: the length the first connection-name reply claims, whether the retry is faulted, the
// expected name requests on root port 2, and whether hub A's subtree is walked.
struct NameCase {
  const char* name;
  std::uint32_t actual_length;
  bool retry_fails;
  std::size_t requests;
  bool walked;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class ConnectionNameLength : public HubWalk, public ::testing::WithParamInterface<NameCase> {};

// A claim up to 524 bytes is read from the first reply; 525 up to 8 + 65536 brings one retry of
// that size; below 4 or above the cap gives no name and no retry. Without a name hub A is still
// recorded, but nothing below it.
TEST_P(ConnectionNameLength, RetriesWithTheLengthAskedForUpToTheCap) {
  const auto& c = GetParam();
  machine->inject({.code = kIoctlGetNodeConnectionName, .target_contains = root->name(), .port = 2u,
                   .action = sim::FaultAction::ActualLength, .actual_length = c.actual_length, .times = 1});
  if (c.retry_fails) machine->inject({.code = kIoctlGetNodeConnectionName, .target_contains = root->name()});
  const auto out = walk();
  EXPECT_EQ(calls_to(kIoctlGetNodeConnectionName, *root, 2), c.requests);
  const std::vector<std::uint16_t> expected =
      c.walked ? std::vector<std::uint16_t>{0x046D, 0x04D9, 0x0781, 0x2109, 0x05E3}
               : std::vector<std::uint16_t>{0x046D, 0x05E3};
  EXPECT_EQ(vids(out), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionNameLength,
                         ::testing::Values(NameCase{"below_4_no_name", 3, false, 1, false},
                                           NameCase{"fits_first_buffer", 524, false, 1, true},
                                           NameCase{"first_beyond_buffer", 525, false, 2, true},
                                           NameCase{"long", 4000, false, 2, true},
                                           NameCase{"at_the_cap", 8 + 65536, false, 2, true},
                                           NameCase{"over_the_cap", 8 + 65536 + 1, false, 1, false},
                                           NameCase{"huge", 0xFFFFFFFF, false, 1, false},
                                           NameCase{"retry_fails", 600, true, 2, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Each step puts device 0x2000 i on port 2 of the current hub and hub 0x1000 i on port 1, then
// moves into that hub. Hub 0x1000 7 on the eighth level is recorded but not opened, so only hubs 0
// to 6 get their names asked, and the deepest chain is the starting 1 plus eight ports.
TEST_F(SimMachineTest, HubWalkStopsDescendingBelowEightHubLevels) {
  // A chain of ten external hubs, each with a device of its own on port 2.
  sim::Hub* hub = &machine->add_controller(2).root_hub();
  const std::string root_path = "\\\\.\\" + hub->name();
  for (std::uint16_t i = 0; i < 10; ++i) {
    hub->attach(2, sim::device(0x2000, i));
    hub = &hub->attach_hub(1, sim::device(0x1000, i), 2);
  }
  hub->attach(2, sim::device(0x2000, 10));
  std::vector<UsbDevice> out;
  WalkedHubs walked;
  walk_hub(root_path, {1}, {}, walked, out);
  expect_record_invariants(out);

  // Eight levels are walked, the root hub and seven external hubs: every
  // device on them, and the hub on the last one's port 1, unwalked.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> found;
  std::size_t deepest = 0;
  for (const auto& d : out) {
    found.emplace_back(d.vid, d.pid);
    deepest = std::max(deepest, d.port_chain.size());
  }
  // Port 1's subtree comes before the port 2 device and each hub's record after both, so the list
  // runs from hub 0x1000 7 up to device 0x2000 0 on root port 2.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> expected;
  expected.emplace_back(0x1000, 7);
  for (int i = 7; i >= 0; --i) {
    expected.emplace_back(0x2000, i);
    if (i > 0) expected.emplace_back(0x1000, i - 1);
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(deepest, 1u + kMaxHubLevels);
  EXPECT_EQ(machine->count_calls("DeviceIoControl", kIoctlGetNodeConnectionName), kMaxHubLevels - 1);
  EXPECT_EQ(machine->open_handles(), 0u);
}

// A driver may name a hub that the walk has been through already: the port
// of a hub naming that hub itself, or two ports naming one hub. Each hub is
// walked once, so the requests stay a few per port: per hub its node
// information and one connection information per port, per device (none has
// strings or configurations) the twelve strings 4 to 15, per hub device its
// connection name.
struct LoopCase {
  const char* name;
  std::uint8_t root_ports;
  // Attaches the row's devices to a fresh root hub before the call log is cleared.
  std::function<void(sim::Hub& root)> build;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> records;  // VID and PID, in order
  std::size_t hubs_opened;
  std::size_t requests;
  friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

// PIDs run 1 to count, matching the port each device of every_port_names_the_root sits on.
std::vector<std::pair<std::uint16_t, std::uint16_t>> loop_devices(std::uint16_t count) {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> out;
  for (std::uint16_t i = 1; i <= count; ++i) out.emplace_back(0x1000, i);
  return out;
}

// The counter is 16 bits wide so a port count of 255 still ends the loop; each device answers a
// connection name request with the root's own name.
void every_port_names_the_root(sim::Hub& root) {
  for (std::uint16_t p = 1; p <= root.port_count(); ++p)
    root.attach(p, sim::device(0x1000, p).naming_hub(root.name()));
}

class HubLoop : public SimMachineTestWithParam<LoopCase> {};

// walked must hold exactly the hubs opened, so a hub reached again by name is neither reopened nor
// walked twice.
TEST_P(HubLoop, WalksEachHubOnce) {
  const auto& c = GetParam();
  sim::Hub& root = machine->add_controller(c.root_ports).root_hub();
  c.build(root);
  machine->clear_calls();
  std::vector<UsbDevice> out;
  WalkedHubs walked;
  walk_hub("\\\\.\\" + root.name(), {1}, {}, walked, out);
  expect_record_invariants(out);

  std::vector<std::pair<std::uint16_t, std::uint16_t>> found;
  for (const auto& d : out) found.emplace_back(d.vid, d.pid);
  EXPECT_EQ(found, c.records);
  EXPECT_EQ(machine->count_calls("CreateFile"), c.hubs_opened);
  EXPECT_EQ(machine->count_calls("DeviceIoControl"), c.requests);
  EXPECT_EQ(walked.size(), c.hubs_opened);
  EXPECT_EQ(machine->open_handles(), 0u);
}

// For two_ports_name_one_hub: node information plus one query per port for each hub, 3 + 3, twelve
// string probes for each of three devices, and two connection names, the second naming the hub
// already walked, so it yields a record but no walk. The other-case row shows names match whatever
// their ASCII case.
INSTANTIATE_TEST_SUITE_P(
    Cases, HubLoop,
    ::testing::Values(
        LoopCase{"four_ports_name_their_own_hub", 4, every_port_names_the_root, loop_devices(4), 1,
                 (1 + 4) + 4 * 12 + 4},
        LoopCase{"all_255_ports_name_their_own_hub", 255, every_port_names_the_root, loop_devices(255), 1,
                 (1 + 255) + 255 * 12 + 255},
        LoopCase{"its_own_name_in_other_case", 1,
                 [](sim::Hub& root) { root.attach(1, sim::device(0x1000, 1).naming_hub(ascii_lower(root.name()))); },
                 loop_devices(1), 1, (1 + 1) + 12 + 1},
        LoopCase{"two_ports_name_one_hub", 2,
                 [](sim::Hub& root) {
                   sim::Hub& hub = root.attach_hub(1, sim::device(0x05E3, 0x0610), 2);
                   hub.attach(2, sim::device(0x046D, 0xC077));
                   root.attach(2, sim::device(0x1000, 2).naming_hub(hub.name()));
                 },
                 {{0x046D, 0xC077}, {0x05E3, 0x0610}, {0x1000, 2}}, 2, (1 + 2) + (1 + 2) + 3 * 12 + 2},
        LoopCase{"a_hub_below_names_the_root", 3,
                 [](sim::Hub& root) {
                   sim::Hub& hub = root.attach_hub(3, sim::device(0x05E3, 0x0610), 2);
                   hub.attach(1, sim::device(0x1000, 1).naming_hub(root.name()));
                 },
                 {{0x1000, 1}, {0x05E3, 0x0610}}, 2, (1 + 3) + (1 + 2) + 2 * 12 + 2}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace varnokt
