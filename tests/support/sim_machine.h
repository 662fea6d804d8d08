#pragma once
// A fresh simulated machine for one test, installed as the platform's
// machine while the test runs. For _sim_test.cpp files only.

#include <memory>

#include <gtest/gtest.h>

#include "platform/sim/sim.h"

namespace varnokt {

class SimMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::install(machine); }
  void TearDown() override { sim::install(nullptr); }

  std::shared_ptr<sim::Machine> machine = std::make_shared<sim::Machine>();
};

// The same, for tables of cases.
template <class Case>
class SimMachineTestWithParam : public SimMachineTest, public ::testing::WithParamInterface<Case> {};

}  // namespace varnokt
