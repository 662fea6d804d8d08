/*
 * Runs the printer probe on simulated devices. PrinterProbe gives a WinUSB printer with canned
 * control replies keyed by request and wIndex. The transcript then shows which interfaces were
 * asked, how full, overlong, short or failed device IDs are printed and parsed, and how port
 * status bits read. PrinterFallback attaches a printer held by a class driver; the probe cannot
 * open it and instead lists the system's printers on USB ports through PowerShell.
 */
#include "probe/printer.h"

#include <gtest/gtest.h>

#include "support/class_probe_fixture.h"

namespace varnokt {
namespace {

using test::Transcript;

constexpr std::uint16_t kVid = 0x0A5F, kPid = 0x00D3;

// Puts in front of the text the two-byte big-endian length that a device ID reply starts with. The
// length may disagree with the text, so tests can check truncation.
Bytes id_reply(std::uint16_t length, std::string_view text) {
  Bytes r(2 + text.size());
  r[0] = static_cast<std::uint8_t>(length >> 8);
  r[1] = static_cast<std::uint8_t>(length & 0xFF);
  std::copy(text.begin(), text.end(), r.begin() + 2);
  return r;
}

// The two keys differ only in the second field and the wIndex; c.code in the call log joins the
// first two fields, giving 0xA100 and 0xA101.
sim::ControlKey device_id(std::uint16_t index) { return {0xA1, 0x00, 0, index}; }
sim::ControlKey port_status(std::uint16_t index) { return {0xA1, 0x01, 0, index}; }

// Interface 0 in two alternate settings and interface 1, all printers, and a
// vendor interface that is not probed. Each request answers only at its own
// wIndex, so a wrong rule for either request stalls.
class PrinterProbe : public test::ClassProbeTest {
 protected:
  void SetUp() override {
    test::ClassProbeTest::SetUp();
    printer = &attach(sim::device(kVid, kPid)
                          .strings3("Acme", "Jet 1", "")
                          .config(sim::ConfigBuilder(1, 0xC0, 1)
                                      .interface(0, 0, 7, 1, 2)
                                      .endpoint(0x01, 2, 64, 0)
                                      .endpoint(0x81, 2, 64, 0)
                                      .interface(0, 1, 7, 1, 3)
                                      .endpoint(0x01, 2, 64, 0)
                                      .endpoint(0x81, 2, 64, 0)
                                      .interface(1, 0, 7, 1, 4)
                                      .endpoint(0x02, 2, 64, 0)
                                      .interface(2, 0, 0xFF, 0, 0)
                                      .endpoint(0x83, 2, 64, 0)));
    auto& replies = printer->winusb.control_replies;
    // 0x002D is 45: the 43 text bytes plus the two length bytes, so the whole text is shown.
    replies[device_id(0x0000)] = id_reply(0x002D, "MFG:Acme;MDL:Jet 1;CMD:PCL,PJL;CLS:PRINTER;");
    replies[device_id(0x0001)] = id_reply(0x0400, "MFG:Acme;CMD:IPP;x");  // says 1024, 18 came
    // A length of 1 is less than the two length bytes themselves, so interface 1.0 shows an empty
    // ID and no parsed fields.
    replies[device_id(0x0100)] = id_reply(0x0001, "MFG:Acme;");
    // 0x18 sets Select and Not Error; 0x20 sets only Paper Empty, as the expected transcript
    // reads.
    replies[port_status(0)] = {0x18};
    replies[port_status(1)] = {0x20};
  }
  Transcript probe() { return run(probe_printer, record(kVid, kPid)); }

  sim::Device* printer = nullptr;
};

TEST_F(PrinterProbe, EveryPrinterInterfaceInListOrder) {
  // Interfaces come in descriptor order and the vendor interface is left out. Both alternate
  // settings of interface 0 are probed, and 0.1 gets the port status answered at wIndex 0.
  // Interfaces 0.0, 0.1 and 1.0 were built with 2, 3 and 4 as the last argument and print as
  // Bidirectional, MLC and Unknown.
  EXPECT_EQ(probe(), (Transcript{
                         "  Printer probe (IEEE 1284 GET_DEVICE_ID)",
                         "  Interface 0.0  Protocol: Bidirectional",
                         "\n  IEEE 1284 Device ID:",
                         "  MFG:Acme;MDL:Jet 1;CMD:PCL,PJL;CLS:PRINTER;",
                         "\n  Parsed IEEE 1284 fields:",
                         "    Manufacturer         Acme",
                         "    Model                Jet 1",
                         "    Languages            PCL,PJL",
                         "    Class                PRINTER",
                         "\n  Port Status: 0x18  Paper Empty:false Select:true Not Error:true",
                         "  Interface 0.1  Protocol: IEEE 1284.4 (MLC)",
                         "\n  IEEE 1284 Device ID:",
                         "  MFG:Acme;CMD:IPP;x",
                         "\n  Parsed IEEE 1284 fields:",
                         "    Manufacturer         Acme",
                         "    Languages            IPP",
                         "\n  Port Status: 0x18  Paper Empty:false Select:true Not Error:true",
                         "  Interface 1.0  Protocol: Unknown",
                         "\n  IEEE 1284 Device ID:",
                         "  ",
                         "\n  Parsed IEEE 1284 fields:",
                         "\n  Port Status: 0x20  Paper Empty:true Select:false Not Error:false",
                     }));
}

TEST_F(PrinterProbe, DeviceIdNamesTheAlternateSettingPortStatusOnlyTheInterface) {
  probe();
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint16_t>> seen;  // request, wIndex, wValue
  for (const auto& c : calls("WinUsb_ControlTransfer")) seen.emplace_back(c.code, c.port, c.value);
  // The device ID request puts the interface number in the high byte of wIndex and the alternate
  // setting in the low byte, so 1.0 uses 0x0100. The port status request uses the interface number
  // alone, and wValue stays 0 throughout.
  EXPECT_EQ(seen, (std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint16_t>>{
                      {0xA100, 0x0000, 0},
                      {0xA101, 0, 0},  // interface 0.0
                      {0xA100, 0x0001, 0},
                      {0xA101, 0, 0},  // interface 0.1
                      {0xA100, 0x0100, 0},
                      {0xA101, 1, 0},  // interface 1.0
                  }));
  for (const auto& c : calls("WinUsb_ControlTransfer")) EXPECT_EQ(c.timeout_ms, 5000u);
  const auto all = calls("WinUsb_ControlTransfer");
  ASSERT_EQ(all.size(), 6u);
  // Device ID requests ask for up to 1024 bytes and port status requests for one, alternating
  // because each interface sends the pair in that order.
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].length, i % 2 == 0 ? 1024u : 1u);
}

TEST_F(PrinterProbe, FailedAndShortDeviceIdsStillAskThePortStatus) {
  // Without a reply the simulated control request stalls, which gives the failure line.
  printer->winusb.control_replies.erase(device_id(0x0000));  // stalls
  printer->winusb.control_replies[device_id(0x0001)] = {0x00};
  printer->winusb.control_replies.erase(port_status(1));
  printer->winusb.control_replies[device_id(0x0100)] = {};
  // Every failed or short device ID still goes on to the port status request. The failed port
  // status of interface 1 adds no line, yet all six requests are sent.
  EXPECT_EQ(probe(), (Transcript{
                         "  Printer probe (IEEE 1284 GET_DEVICE_ID)",
                         "  Interface 0.0  Protocol: Bidirectional",
                         "  GET_DEVICE_ID failed: Control IN failed: WIN32_ERROR(31)",
                         "\n  Port Status: 0x18  Paper Empty:false Select:true Not Error:true",
                         "  Interface 0.1  Protocol: IEEE 1284.4 (MLC)",
                         "  GET_DEVICE_ID returned 1 bytes (too short)",
                         "\n  Port Status: 0x18  Paper Empty:false Select:true Not Error:true",
                         "  Interface 1.0  Protocol: Unknown",
                         "  GET_DEVICE_ID returned 0 bytes (too short)",
                     }));
  EXPECT_EQ(calls("WinUsb_ControlTransfer").size(), 6u);
}

TEST_F(PrinterProbe, EmptyPortStatusGivesNoLine) {
  // Both settings of interface 0 read port status at wIndex 0, so an empty reply there drops two
  // lines and only interface 1's line remains.
  printer->winusb.control_replies[port_status(0)] = {};
  const Transcript t = probe();
  EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.starts_with("\n  Port Status"); }),
            1);
}

class PrinterFallback : public test::ClassProbeTest {
 protected:
  void SetUp() override {
    test::ClassProbeTest::SetUp();
    // The class driver leaves no WinUSB path, so every probe in this fixture takes the fallback
    // after the open error.
    attach(sim::device(0x03F0, 0x2B17)
               .strings3("Hewlett-Packard", "HP LaserJet 1020", "")
               .config(sim::ConfigBuilder().interface(0, 0, 7, 1, 2).endpoint(0x01, 2, 64, 0).endpoint(0x81, 2, 64, 0))
               .class_driver("usbprint"));
  }
  Transcript probe() { return run(probe_printer, record(0x03F0, 0x2B17)); }
  const std::string cannot_open =
      "  Cannot open: Cannot open device 03F0:2B17 — no WinUSB interface path. Device has a class driver. Use Zadig "
      "to install WinUSB for direct access.";
};

TEST_F(PrinterFallback, ListsTheSystemsUsbPrintersUntrimmed) {
  // Only printers on ports starting with USB, in either case, are listed; the PDF printer on
  // PORTPROMPT: is dropped.
  machine->add_printer({"HP LaserJet 1020", "HP LaserJet 1020", "USB001"});
  machine->add_printer({"Microsoft Print to PDF", "Microsoft Print To PDF", "PORTPROMPT:"});
  machine->add_printer({"Label printer", "ZDesigner GK420d", "usb002"});
  // Each line of the PowerShell output gets a two-space prefix and blank lines are kept, which
  // gives the lone "  " lines between entries and at the end.
  EXPECT_EQ(probe(), (Transcript{
                         "  Printer probe (IEEE 1284 GET_DEVICE_ID)",
                         cannot_open,
                         "  Falling back to Windows printer list…",
                         "  ",
                         "  Name       : HP LaserJet 1020",
                         "  DriverName : HP LaserJet 1020",
                         "  PortName   : USB001",
                         "  ",
                         "  Name       : Label printer",
                         "  DriverName : ZDesigner GK420d",
                         "  PortName   : usb002",
                         "  ",
                         "  ",
                     }));
  // PowerShell by its full path, without a window, and no USB request at all.
  const auto started = calls("CreateProcess");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].target, "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
  EXPECT_EQ(started[0].code, platform::kCreateNoWindow);
  EXPECT_EQ(machine->count_calls("WinUsb_ControlTransfer"), 0u);
}

TEST_F(PrinterFallback, NoUsbPrinterLeavesTheTwoLines) {
  machine->add_printer({"Microsoft Print to PDF", "Microsoft Print To PDF", "PORTPROMPT:"});
  EXPECT_EQ(probe(), (Transcript{"  Printer probe (IEEE 1284 GET_DEVICE_ID)", cannot_open,
                                 "  Falling back to Windows printer list…"}));
}

TEST_F(PrinterFallback, PowerShellMissingPushesNothingMore) {
  const UsbDevice device = record(0x03F0, 0x2B17);  // the list comes through PowerShell too
  machine->set_powershell_present(false);
  // With PowerShell absent the fallback still announces itself but adds no printer lines.
  EXPECT_EQ(run(probe_printer, device), (Transcript{"  Printer probe (IEEE 1284 GET_DEVICE_ID)", cannot_open,
                                                    "  Falling back to Windows printer list…"}));
}

TEST_F(PrinterFallback, OutputIsDecodedWithReplacements) {
  // With output in the console code page, the 'é' does not arrive as valid UTF-8 and is decoded to
  // U+FFFD.
  machine->set_console_code_page_output(true);
  machine->add_printer({"Imprimante é", "Pilote", "USB001"});
  const Transcript t = probe();
  ASSERT_GE(t.size(), 5u);
  // Index 4 is the first Name line, after the heading, the open error, the fallback notice and a
  // blank line.
  EXPECT_EQ(t[4], "  Name       : Imprimante \xEF\xBF\xBD");
}

}  // namespace
}  // namespace varnokt
