/*
 * Tests the power-status tool. parse_power_output reads STATUS= and SELSUSP= lines,
 * power_status_script builds the PowerShell script from the shared device lookup, and
 * query_power_state runs it on a simulated machine. PowerQuerySim installs the machine before each
 * test and uninstalls it afterwards, failing the test if the machine saw a call it did not
 * recognise.
 */
#include "tools/power_status.h"

#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "system/powershell.h"

namespace varnokt {
namespace {

// Status defaults to "Unknown", and a later STATUS line wins after trimming. Selective suspend is
// true for 1, 16, 10 and "1 0 0 0" and false for 0 and "not set". A prefix counts only at the
// start of a line.
TEST(PowerOutput, ParsesStatusAndSelectiveSuspend) {
  struct Case {
    const char* out;
    PowerStateResult expected;
  } cases[] = {
      {"STATUS=OK\r\nSELSUSP=1", {"OK", true}},
      {"STATUS=Error\nSELSUSP=0", {"Error", false}},
      {"SELSUSP=not set", {"Unknown", false}},
      {"STATUS=OK\r\nSTATUS=Degraded\r\nSELSUSP=16", {"Degraded", true}},
      {"STATUS=  Unknown  \r\nSELSUSP=10", {"Unknown", true}},
      {"STATUS=not found", {"not found", false}},
      {"SELSUSP=1 0 0 0", {"Unknown", true}},
      {"Error: program not found", {"Unknown", false}},
      {"", {"Unknown", false}},
      {" STATUS=OK", {"Unknown", false}},  // the line must begin with it
  };
  for (const auto& c : cases) EXPECT_EQ(parse_power_output(c.out), c.expected) << c.out;
}

// Lower- and upper-case IDs yield the same script. Its first line equals device_lookup with
// upper-case hex IDs, and it uses LF line endings only.
TEST(PowerScript, FirstLineIsTheFilledLookup) {
  const std::string s = power_status_script(0x04b4, 0x00ab);
  const std::string first = s.substr(0, s.find('\n'));
  EXPECT_EQ(first, device_lookup(0x04B4, 0x00AB));
  EXPECT_NE(first.find("'VID_04B4.*PID_00AB'"), std::string::npos);
  EXPECT_EQ(s.find('\r'), std::string::npos);
  EXPECT_NE(s.find("Get-ItemProperty -LiteralPath $path"), std::string::npos);
  EXPECT_EQ(s, power_status_script(0x04B4, 0x00AB));
}

class PowerQuerySim : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& root = machine->add_controller().root_hub();
    // Device 2 has no selective-suspend value, which reads as false; device 3 stores the
    // space-separated form and an Error status.
    root.attach(1, sim::device(0x1111, 0x0001).named("On")).selective_suspend.emplace("1");
    root.attach(2, sim::device(0x1111, 0x0002).named("Absent"));
    auto& binary = root.attach(3, sim::device(0x1111, 0x0003).named("Binary"));
    binary.selective_suspend = "1 0 0 0";
    binary.status = "Error";
    sim::install(machine);
  }
  void TearDown() override {
    EXPECT_TRUE(machine->unrecognised().empty());
    sim::install(nullptr);
  }
  std::shared_ptr<sim::Machine> machine = std::make_shared<sim::Machine>();
};

// A missing device gives the "not found" status with no start error, which keeps it apart from the
// PowerShell failure tested next.
TEST_F(PowerQuerySim, AnswersFromTheDeviceState) {
  EXPECT_EQ(query_power_state(0x1111, 0x0001).result, (PowerStateResult{"OK", true}));
  EXPECT_EQ(query_power_state(0x1111, 0x0002).result, (PowerStateResult{"OK", false}));
  EXPECT_EQ(query_power_state(0x1111, 0x0003).result, (PowerStateResult{"Error", true}));
  const auto missing = query_power_state(0x2222, 0x0001);
  EXPECT_EQ(missing.result, (PowerStateResult{"not found", false}));
  EXPECT_FALSE(missing.start_error.has_value());
}

TEST_F(PowerQuerySim, StartFailureIsKeptForTheLog) {
  machine->set_powershell_present(false);
  const auto q = query_power_state(0x1111, 0x0001);
  EXPECT_EQ(q.result, (PowerStateResult{"Unknown", false}));
  EXPECT_EQ(q.start_error, "Error: program not found");
}

}  // namespace
}  // namespace varnokt
