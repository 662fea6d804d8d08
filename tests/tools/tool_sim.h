#pragma once
// A fresh simulated machine for the port, power and driver tools, with a
// sink that collects what a tool logs, and a check that the stand-in knew
// every script it was given.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobs/shared_log.h"
#include "support/sim_machine.h"

namespace varnokt::test {

class ToolSim : public SimMachineTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(machine->unrecognised().empty());
    SimMachineTest::TearDown();
  }

  // The calls of one kind, in order.
  std::vector<sim::Call> calls_of(const std::string& op) const {
    std::vector<sim::Call> out;
    for (const auto& c : machine->calls())
      if (c.op == op) out.push_back(c);
    return out;
  }

  std::vector<std::string> lines;
  LogSink sink = [this](std::string line) { lines.push_back(std::move(line)); };
};

}  // namespace varnokt::test
