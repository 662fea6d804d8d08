// Enumeration cost against the size of the bus: a simulated machine with 16
// and with 127 devices (hubs included) spread over five tiers of hubs.
// Reports the time and the hub-driver requests per device; both must stay
// flat as the device count grows (the complexity fit should say O(N)).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "platform/sim/sim.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {
namespace {

constexpr std::int64_t kHubTiers = 5;

std::shared_ptr<sim::Machine> make_topology(std::int64_t devices) {
  auto m = std::make_shared<sim::Machine>();
  const std::int64_t leaves = devices - kHubTiers;
  const auto ports = static_cast<std::uint8_t>(leaves / kHubTiers + 2);
  std::vector<sim::Hub*> tiers;
  sim::Hub* hub = &m->add_controller(1).root_hub();
  for (std::int64_t t = 0; t < kHubTiers; ++t) {
    hub = &hub->attach_hub(tiers.empty() ? 1 : ports, sim::device(0x05E3, static_cast<std::uint16_t>(0x0600 + t)),
                           ports);
    tiers.push_back(hub);
  }
  for (std::int64_t i = 0; i < leaves; ++i) {
    sim::Hub* on = tiers[static_cast<std::size_t>(i % kHubTiers)];
    const auto port = static_cast<std::uint32_t>(i / kHubTiers + 1);
    on->attach(port, sim::device(0x1209, static_cast<std::uint16_t>(0x1000 + i))
                         .strings3("Maker", fmt::format("Device {}", i), fmt::format("SN{:04}", i))
                         .string(5, u"Build 1")
                         .config(sim::ConfigBuilder()
                                     .interface(0, 0, 0xFF, 0, 0)
                                     .endpoint(0x81, 2, 512, 0)
                                     .endpoint(0x02, 2, 512, 0)));
  }
  return m;
}

void BM_EnumerateDevices(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  auto machine = make_topology(n);
  sim::install(machine);

  // One counted run for the request figures, then the timed runs unlogged.
  const auto first = enumerate_devices();
  if (static_cast<std::int64_t>(first.size()) != n) state.SkipWithError("not every device was found");
  const auto requests = machine->count_calls("DeviceIoControl");
  machine->set_call_logging(false);

  for (auto _ : state) {
    auto devices = enumerate_devices();
    benchmark::DoNotOptimize(devices);
  }
  state.SetComplexityN(n);
  state.counters["devices"] = static_cast<double>(first.size());
  state.counters["hub_requests_per_device"] = static_cast<double>(requests) / static_cast<double>(n);
  state.counters["time_per_device"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
  sim::install(nullptr);
}

BENCHMARK(BM_EnumerateDevices)->Arg(16)->Arg(127)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace varnokt

BENCHMARK_MAIN();
