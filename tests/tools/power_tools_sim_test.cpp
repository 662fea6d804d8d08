/*
 * Checks the PowerShell text that the power tools build for selective suspend and power cycling,
 * then runs those tools on a simulated machine and compares what they log. The first two tests
 * compare the script text exactly, so any change in its wording, spacing or order fails them.
 * Before each test the PowerTools fixture attaches one device to a fresh root hub. It clears the
 * collected lines before each tool call, so each call returns only its own output. The machine's
 * elevation, pause hook, PowerShell presence and per-device failure flags steer each case, and
 * query_power_state reads back the effect.
 */
#include "tools/power_tools.h"

#include <thread>

#include <gtest/gtest.h>

#include "hotplug/monitor.h"
#include "platform/sim/machine_impl.h"
#include "system/powershell.h"
#include "tools/power_status.h"
#include "tools/tool_sim.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {
namespace {

// Every script starts with this lookup for the first present PnP device whose hardware id matches
// the VID and PID. The expected text writes each as four uppercase hex digits, so 0x04b4 and
// 0x00ab become 04B4 and 00AB.
constexpr std::string_view kLookup =
    "$dev = Get-PnpDevice -PresentOnly | Where-Object { $_.HardwareId -match 'VID_04B4.*PID_00AB' } | "
    "Select-Object -First 1\n";

TEST(PowerScripts, SelectiveSuspendHoldsTheValueTwice) {
  // The value goes into the script twice, once in the registry write and once in the success
  // message, so the loop checks that both places follow enable: '1' for true, '0' for false.
  for (bool enable : {true, false}) {
    const char v = enable ? '1' : '0';
    EXPECT_EQ(selective_suspend_script(0x04b4, 0x00ab, enable),
              std::string(kLookup) +
                  "if ($dev) {\n"
                  "    $path = \"HKLM:\\SYSTEM\\CurrentControlSet\\Enum\\$($dev.InstanceId)\\Device Parameters\"\n"
                  "    try {\n"
                  "        Set-ItemProperty -LiteralPath $path -Name 'SelectiveSuspendEnabled' -Value " + v +
                  " -Type DWord -ErrorAction Stop\n"
                  "        Write-Output \"SelectiveSuspendEnabled set to " + v + " for $($dev.FriendlyName)\"\n"
                  "        Write-Output \"Reconnect device to apply.\"\n"
                  "    } catch {\n"
                  "        Write-Output \"Setting SelectiveSuspendEnabled failed for $($dev.FriendlyName): "
                  "$($_.Exception.Message)\"\n"
                  "    }\n"
                  "} else { Write-Output \"Device not found\" }");
  }
}

// The pause and the enable sit inside if ($disabled). That flag is set only after
// Disable-PnpDevice returns without throwing, so a failed disable skips both steps and the device
// is not touched again.
TEST(PowerScripts, PowerCycleStopsWhenTheDisableFails) {
  EXPECT_EQ(power_cycle_script(0x04b4, 0x00ab),
            std::string(kLookup) +
                "if ($dev) {\n"
                "    $disabled = $false\n"
                "    try {\n"
                "        Disable-PnpDevice -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop\n"
                "        $disabled = $true\n"
                "    } catch { Write-Output \"Disable failed for $($dev.FriendlyName): $($_.Exception.Message)\" }\n"
                "    if ($disabled) {\n"
                "        Start-Sleep -Milliseconds 1000\n"
                "        try {\n"
                "            Enable-PnpDevice  -InstanceId $dev.InstanceId -Confirm:$false -ErrorAction Stop\n"
                "            Write-Output \"Power-cycled: $($dev.FriendlyName)\"\n"
                "        } catch { Write-Output \"Enable failed for $($dev.FriendlyName), the device was left "
                "disabled: $($_.Exception.Message)\" }\n"
                "    }\n"
                "} else { Write-Output \"Device not found\" }");
}

class PowerTools : public test::ToolSim {
 protected:
  void SetUp() override {
    ToolSim::SetUp();
    machine->add_controller().root_hub().attach(1, sim::device(0x0D8C, 0x0014).named("USB Audio Device"));
    device = machine->find(0x0D8C, 0x0014);
  }
  // Takes a plain function pointer, so only tools with exactly the (sink, vid, pid) signature fit.
  // The lines are cleared first so output from earlier calls does not leak into the result.
  std::vector<std::string> run(void (*work)(const LogSink&, std::uint16_t, std::uint16_t)) {
    lines.clear();
    work(sink, 0x0D8C, 0x0014);
    return lines;
  }
  // set_selective_suspend takes an extra flag, so it cannot go through run and gets its own
  // wrapper.
  std::vector<std::string> selective_suspend(bool enable) {
    lines.clear();
    set_selective_suspend(sink, 0x0D8C, 0x0014, enable);
    return lines;
  }
  using Lines = std::vector<std::string>;
  sim::Device* device = nullptr;
};

TEST_F(PowerTools, ElevatedSelectiveSuspendWritesTheValueAndSaysSoInOneEntry) {
  // Both Write-Output lines of a successful run arrive as one log entry joined by CRLF, not as two
  // entries.
  EXPECT_EQ(selective_suspend(true),
            Lines{"SelectiveSuspendEnabled set to 1 for USB Audio Device\r\nReconnect device to apply."});
  EXPECT_TRUE(query_power_state(0x0D8C, 0x0014).result.selective_suspend);
  EXPECT_EQ(selective_suspend(false),
            Lines{"SelectiveSuspendEnabled set to 0 for USB Audio Device\r\nReconnect device to apply."});
  EXPECT_FALSE(query_power_state(0x0D8C, 0x0014).result.selective_suspend);
}

TEST_F(PowerTools, RefusedRegistryWriteIsReportedAsAFailure) {
  // Without elevation the simulated registry refuses the write and the script's catch block
  // reports it. The device's selective_suspend stays unset rather than false.
  machine->set_elevated(false);
  EXPECT_EQ(selective_suspend(true),
            Lines{"Setting SelectiveSuspendEnabled failed for USB Audio Device: Requested registry access is not "
                  "allowed."});
  EXPECT_FALSE(device->selective_suspend.has_value());
}

TEST_F(PowerTools, ElevatedPowerCycleDisablesPausesAndEnables) {
  std::vector<std::string> status_during_pause;
  // The pause hook fires where the script sleeps, between the disable and the enable, so the
  // status it records shows the device while it is disabled.
  machine->set_pause([&](std::chrono::milliseconds) {
    status_during_pause.push_back(query_power_state(0x0D8C, 0x0014).result.status);
  });
  EXPECT_EQ(run(power_cycle), Lines{"Power-cycled: USB Audio Device"});
  EXPECT_EQ(status_during_pause, Lines{"Error"});
  const auto sleeps = calls_of("Start-Sleep");
  ASSERT_EQ(sleeps.size(), 1u);
  // The recorded Start-Sleep call carries its millisecond argument in code, here the 1000 written
  // into the script.
  EXPECT_EQ(sleeps[0].code, 1000u);
  EXPECT_FALSE(device->disabled);
  EXPECT_EQ(query_power_state(0x0D8C, 0x0014).result.status, "OK");
}

TEST_F(PowerTools, RefusedDisableStopsThePowerCycle) {
  machine->set_elevated(false);
  EXPECT_EQ(run(power_cycle), Lines{"Disable failed for USB Audio Device: Access denied"});
  EXPECT_TRUE(calls_of("Start-Sleep").empty());
  EXPECT_FALSE(device->disabled);
}

TEST_F(PowerTools, FailedEnableLeavesTheDeviceListedAsDisabledWithoutAHotplugEvent) {
  // Makes Enable-PnpDevice fail in the simulation, so the cycle ends with the device disabled.
  device->enable_fails = true;
  auto run_flag = std::make_shared<RunFlag>();
  auto events = std::make_shared<HotplugLog>();
  int polls = 0;
  MonitorHooks hooks;
  hooks.enumerate = [] { return enumerate_devices(); };
  hooks.request_repaint = [] {};
  hooks.sleep = [&](std::chrono::milliseconds) {
    // The cycle runs between the monitor's first set and its next poll.
    if (polls++ == 0) {
      power_cycle(sink, 0x0D8C, 0x0014);
    } else {
      std::scoped_lock lock(run_flag->mutex);
      // On the second sleep, clearing running under the flag's mutex makes hotplug_monitor return.
      // The test then checks state after the poll that followed the cycle.
      run_flag->running = false;
    }
  };
  hotplug_monitor(run_flag, events, hooks);

  EXPECT_EQ(lines, Lines{"Enable failed for USB Audio Device, the device was left disabled: Generic failure"});
  // No hot-plug event is expected, because the disabled device is still enumerated; only its
  // WinUSB interface path is missing.
  EXPECT_TRUE(events_snapshot(*events).empty());
  EXPECT_EQ(query_power_state(0x0D8C, 0x0014).result.status, "Error");
  const auto present = enumerate_devices();
  ASSERT_EQ(present.size(), 1u);
  EXPECT_EQ(present[0].vid, 0x0D8C);
  EXPECT_FALSE(present[0].winusb_path.has_value());  // its interface is gone while disabled
}

TEST_F(PowerTools, ADeviceTheLookupMissesGivesDeviceNotFoundForEveryAction) {
  // The unary plus turns each captureless lambda into a plain function pointer, so the braced list
  // has a single element type to loop over. 0x1111:0x2222 matches no attached device.
  for (auto work : {+[](const LogSink& s) { set_selective_suspend(s, 0x1111, 0x2222, true); },
                    +[](const LogSink& s) { set_selective_suspend(s, 0x1111, 0x2222, false); },
                    +[](const LogSink& s) { power_cycle(s, 0x1111, 0x2222); }}) {
    lines.clear();
    work(sink);
    EXPECT_EQ(lines, Lines{"Device not found"});
  }
}

TEST_F(PowerTools, MissingPowerShellIsOneErrorEntry) {
  // Without PowerShell each tool logs a single error entry and no script output.
  machine->set_powershell_present(false);
  EXPECT_EQ(run(power_cycle), Lines{"Error: program not found"});
  EXPECT_EQ(selective_suspend(true), Lines{"Error: program not found"});
}

// The pause is taken with the machine unlocked: another thread (the
// hot-plug monitor) enumerates meanwhile.
TEST_F(PowerTools, ThePauseLeavesTheMachineToOtherThreads) {
  // A separate thread probes the machine mutex because the pause hook runs on the tool's own
  // thread. A try_lock there would not show whether the tool still holds the lock.
  bool unlocked = false;
  machine->set_pause([&](std::chrono::milliseconds) {
    std::thread other([&] {
      auto& mu = machine->impl().mu;
      unlocked = mu.try_lock();
      if (unlocked) mu.unlock();
    });
    other.join();
  });
  EXPECT_EQ(run(power_cycle), Lines{"Power-cycled: USB Audio Device"});
  EXPECT_TRUE(unlocked);
}

}  // namespace
}  // namespace varnokt
