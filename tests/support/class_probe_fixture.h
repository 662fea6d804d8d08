#pragma once
// A fresh simulated machine for the class probe tests: one root hub to
// attach devices to, the device's record as a fresh enumeration gives it,
// the probe's whole transcript, and no handle left open afterwards.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobs/shared_log.h"
#include "platform/sim/class_devices.h"
#include "support/sim_machine.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt::test {

using Transcript = std::vector<std::string>;
using ProbeRun = std::function<void(const UsbDevice&, const LogSink&)>;

class ClassProbeTest : public SimMachineTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(machine->open_handles(), 0u);
    EXPECT_EQ(machine->open_winusb_interfaces(), 0u);
    EXPECT_TRUE(machine->unrecognised().empty());
    SimMachineTest::TearDown();
  }

  sim::Hub& root() {
    if (!root_) root_ = &machine->add_controller(8).root_hub();
    return *root_;
  }
  sim::Device& attach(sim::Device d) { return root().attach(++next_port_, std::move(d)); }

  // The record of the device with this VID and PID from a fresh enumeration.
  UsbDevice record(std::uint16_t vid, std::uint16_t pid) {
    for (auto& d : enumerate_devices())
      if (d.vid == vid && d.pid == pid) return d;
    ADD_FAILURE() << "no device " << vid << ":" << pid;
    return {};
  }

  // Runs the probe over the record; the call log then holds its calls only.
  Transcript run(const ProbeRun& probe, const UsbDevice& device) {
    Transcript lines;
    machine->clear_calls();
    probe(device, [&](std::string line) { lines.push_back(std::move(line)); });
    return lines;
  }

  // The WinUSB calls of one kind, in order.
  std::vector<sim::Call> calls(const std::string& op) const {
    std::vector<sim::Call> out;
    for (auto& c : machine->calls())
      if (c.op == op) out.push_back(c);
    return out;
  }

 private:
  sim::Hub* root_ = nullptr;
  std::uint32_t next_port_ = 0;
};

}  // namespace varnokt::test
