#pragma once
// Simulated devices for the probe and tool tests, and a fixture that keeps
// the transcript and the transfers each run made. For _sim_test.cpp files.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "jobs/shared_log.h"
#include "support/sim_machine.h"

namespace varnokt::test {

inline sim::Bytes hid_descriptor(std::uint16_t report_length, std::uint8_t length = 9) {
  sim::Bytes d{length, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, static_cast<std::uint8_t>(report_length & 0xFF),
               static_cast<std::uint8_t>(report_length >> 8)};
  d.resize(length);
  return d;
}

inline constexpr sim::ControlKey report_descriptor_request(std::uint16_t interface) {
  return {0x81, 0x06, 0x2200, interface};
}
inline constexpr sim::ControlKey input_report_request(std::uint16_t interface) {
  return {0xA1, 0x01, 0x0100, interface};
}

// A three-button wheel mouse, 52 bytes.
inline const sim::Bytes kMouseReport{0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
                                     0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
                                     0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09,
                                     0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0};

// Full speed, vendor-specific, self-powered. Interface 0 holds an interrupt
// IN (8 bytes on every read), a bulk OUT and a bulk IN (100 bytes on every
// read); its alternate setting 1 an isochronous IN that never answers and
// the interrupt IN again. The sweep finds two hits, an all-zero reply, a
// request that times out and stalls.
inline sim::Device vendor_device() {
  sim::Device d = sim::device(0x16C0, 0x05DC)
                      .usb(0x0110)
                      .cls(0xFF, 0x00, 0x00)
                      .max_packet0(8)
                      .strings3("Acme", "Probe Target", "PT-0001")
                      .string(4, u"build 42")
                      .config(sim::ConfigBuilder(1, 0xC0, 50)
                                  .interface(0, 0, 0xFF, 0x01, 0x02)
                                  .raw({5, 0x41, 0x01, 0x02, 0x03})
                                  .endpoint(0x81, 3, 8, 10)
                                  .endpoint(0x02, 2, 64, 0)
                                  .endpoint(0x83, 2, 64, 0)
                                  .raw({4, 0x25, 0x01, 0x00})
                                  .interface(0, 1, 0xFF, 0x01, 0x02)
                                  .endpoint(0x84, 1, 192, 1)
                                  .endpoint(0x81, 3, 8, 10))
                      .at_speed(1);
  auto& r = d.winusb.control_replies;
  r[{0xC0, 0x01, 0x0000, 0}] = {'v', '1', '.', '0'};
  r[{0xC0, 0x09, 0x0000, 0}] = {0x00, 0x01, 0x00, 0x00};
  r[{0xC0, 0x20, 0x0000, 0}] = {0x00, 0x00, 0x00, 0x00};
  d.winusb.control_silent.insert({0xC0, 0x05, 0x0001, 0});
  d.winusb.in_steady[0x81] = {1, 2, 3, 4, 5, 6, 7, 8};
  sim::Bytes burst(100);
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i);
  d.winusb.in_steady[0x83] = burst;
  return d;
}

// Answers the standard requests (GET_STATUS with zeros) and stalls every
// class and vendor request; its bulk IN endpoint never answers.
inline sim::Device standard_only_device() {
  sim::Device d = sim::device(0x1209, 0x0002)
                      .config(sim::ConfigBuilder().interface(0, 0, 0xFF, 0, 0).endpoint(0x81, 2, 512, 0))
                      .at_speed(2);
  d.winusb.control_replies[{0x81, 0x00, 0, 0}] = {0, 0};
  return d;
}

// Only an OUT endpoint.
inline sim::Device no_in_device() {
  return sim::device(0x1209, 0x0003)
      .cls(0xFF, 0, 0)
      .config(sim::ConfigBuilder().interface(0, 0, 0xFF, 0, 0).endpoint(0x01, 2, 64, 0))
      .at_speed(1);
}

// A mouse bound to WinUSB: class 0 on the device, HID on its interface.
inline sim::Device hid_mouse() {
  sim::Device d = sim::device(0x046D, 0xC05A)
                      .strings3("Logitech", "USB Optical Mouse", "")
                      .config(sim::ConfigBuilder(1, 0xA0, 50)
                                  .interface(0, 0, 3, 1, 2)
                                  .raw(hid_descriptor(52))
                                  .endpoint(0x81, 3, 4, 10))
                      .at_speed(0);
  d.winusb.control_replies[report_descriptor_request(0)] = kMouseReport;
  d.winusb.control_replies[input_report_request(0)] = {0x01, 0x00, 0x00, 0x00};
  return d;
}

// Two HID interfaces. The first one's report descriptor request stalls but
// its input report answers; the second one's HID descriptor follows another
// class descriptor, it has an alternate setting 1 of its own, and its input
// report stalls.
inline sim::Device hid_keyboard() {
  sim::Device d = sim::device(0x1209, 0x0005)
                      .strings3("Maker", "Two-Face Keyboard", "")
                      .config(sim::ConfigBuilder(1, 0xA0, 50)
                                  .interface(0, 0, 3, 1, 1)
                                  .raw(hid_descriptor(63))
                                  .endpoint(0x81, 3, 8, 10)
                                  .interface(1, 0, 3, 0, 0)
                                  .raw({5, 0x24, 0x01, 0x10, 0x01})
                                  .raw(hid_descriptor(6))
                                  .endpoint(0x82, 3, 8, 10)
                                  .interface(1, 1, 3, 0, 0)
                                  .raw(hid_descriptor(6)))
                      .at_speed(1);
  d.winusb.control_replies[input_report_request(0)] = {0, 0, 4, 0, 0, 0, 0, 0};
  d.winusb.control_replies[report_descriptor_request(1)] = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01};
  return d;
}

// HID interfaces that go wrong: a 7-byte HID descriptor (so 512 bytes are
// asked for), one that announces 0 bytes, and a report descriptor cut in
// its last item.
inline sim::Device hid_oddities() {
  sim::Device d = sim::device(0x1209, 0x0006)
                      .config(sim::ConfigBuilder(1, 0x80, 50)
                                  .interface(0, 0, 3, 0, 0)
                                  .raw(hid_descriptor(52, 7))
                                  .interface(1, 0, 3, 0, 0)
                                  .raw(hid_descriptor(0))
                                  .interface(2, 0, 3, 0, 0)
                                  .raw(hid_descriptor(12)))
                      .at_speed(1);
  d.winusb.control_replies[report_descriptor_request(0)] = kMouseReport;
  d.winusb.control_replies[report_descriptor_request(1)] = kMouseReport;  // none of it is asked for
  d.winusb.control_replies[report_descriptor_request(2)] = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,
                                                            0x15, 0x81, 0x75, 0x08, 0x26, 0xFF};
  return d;
}

// One WinUSB transfer as the simulated machine recorded it.
struct Transfer {
  std::string what;  // "ctrl C0 01 0000 0000", "read 81", "write 02"
  std::uint32_t length;
  std::uint32_t timeout_ms;
  friend bool operator==(const Transfer&, const Transfer&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Transfer& t) {
    return os << t.what << " len " << t.length << " " << t.timeout_ms << "ms";
  }
};

inline std::vector<Transfer> transfers(const sim::Machine& m) {
  std::vector<Transfer> out;
  for (const sim::Call& c : m.calls()) {
    if (c.op == "WinUsb_ControlTransfer")
      out.push_back({fmt::format("ctrl {:02X} {:02X} {:04X} {:04X}", c.code >> 8, c.code & 0xFF, c.value, c.port),
                     c.length, c.timeout_ms});
    else if (c.op == "WinUsb_ReadPipe")
      out.push_back({fmt::format("read {:02X}", c.port), c.length, c.timeout_ms});
    else if (c.op == "WinUsb_WritePipe")
      out.push_back({fmt::format("write {:02X}", c.port), c.length, c.timeout_ms});
  }
  return out;
}

// A machine with one controller; each run's transcript is collected, and
// no handle may stay open after any test.
class ProbeSimTest : public SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    root = &machine->add_controller(8).root_hub();
  }
  void TearDown() override {
    EXPECT_EQ(machine->open_handles(), 0u);
    EXPECT_EQ(machine->open_winusb_interfaces(), 0u);
    SimMachineTest::TearDown();
  }
  LogSink sink() {
    lines.clear();
    return [this](std::string line) { lines.push_back(std::move(line)); };
  }

  sim::Hub* root = nullptr;
  std::vector<std::string> lines;
};

}  // namespace varnokt::test
