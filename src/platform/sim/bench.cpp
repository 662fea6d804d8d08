// The built-in bench: the devices the program shows when started on Linux.
// It covers every class the tools treat specially, both driver situations,
// hubs two deep, a controller that will not open, and the two ways the Plug
// and Play list and the hub walk can disagree.
#include "platform/sim/bench_class_probes.h"
#include "platform/sim/bench_probes.h"
#include "platform/sim/sim.h"

namespace varnokt::sim {
namespace {

// Builds the nine-byte HID class descriptor that follows a HID interface. The report length goes
// low byte first into the last two bytes, so 67 gives 0x43, 0x00 and 159 gives 0x9F, 0x00.
Bytes hid_descriptor(std::uint16_t report_length) {
  return {9, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, static_cast<std::uint8_t>(report_length & 0xFF),
          static_cast<std::uint8_t>(report_length >> 8)};
}

// Same layout as ccid_class_descriptor builds, and traced field by field it equals
// ccid_class_descriptor(0x0110, 0x000404BE, 271). For example, bytes 44 to 47 (0x0F, 0x01, 0, 0)
// read little-endian as 0x010F, which is 271.
Bytes ccid_descriptor() {
  return {0x36, 0x21, 0x10, 0x01, 0x00, 0x07,             // bcdCCID 1.10, slot 0, 5/3/1.8 V
          0x03, 0x00, 0x00, 0x00,                         // T=0 and T=1
          0xA0, 0x0F, 0x00, 0x00, 0x40, 0x1F, 0x00, 0x00,  // 4 MHz default, 8 MHz maximum
          0x00,                                           // clocks supported
          0x00, 0x2A, 0x00, 0x00, 0x16, 0x40, 0x05, 0x00,  // 10752 and 344086 bps
          0x00,                                           // data rates supported
          0xFE, 0x00, 0x00, 0x00,                         // IFSD 254
          0x00, 0x00, 0x00, 0x00,                         // synch protocols
          0x00, 0x00, 0x00, 0x00,                         // mechanical
          0xBE, 0x04, 0x04, 0x00,                         // features: automatic, short APDU
          0x0F, 0x01, 0x00, 0x00,                         // message length 271
          0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01};
}

// Same layout as dfu_functional_descriptor, with bytes 5 and 6 (0x00, 0x08) giving a transfer size
// of 0x0800, which is 2048. The last two bytes (0x1A, 0x01) differ from that helper's fixed 0x10,
// 0x01.
Bytes dfu_functional() { return {9, 0x21, 0x0B, 0xFF, 0x00, 0x00, 0x08, 0x1A, 0x01}; }

// A single-interface HID device on the class-driver path: class_driver binds the whole device,
// whereas the keyboard lists one function per interface. make_bench gives it the selective suspend
// value "1".
Device mouse() {
  return device(0x046D, 0xC077)
      .release(0x7200)
      .strings3("Logitech", "USB Optical Mouse", "")
      .config(ConfigBuilder(1, 0xA0, 50).interface(0, 0, 3, 1, 2).raw(hid_descriptor(67)).endpoint(0x81, 3, 4, 10))
      .max_packet0(8)  // low speed allows no other
      .at_speed(0)
      .named("USB Input Device")
      .class_driver("HidUsb");
}

// Two interfaces, each with its own HID descriptor and IN endpoint. Each is listed as a function
// whose instance path ends in MI_00 or MI_01 under the composite parent, in place of a class
// driver.
Device keyboard() {
  return device(0x046D, 0xC31C)
      .release(0x6400)
      .strings3("Logitech", "USB Keyboard", "")
      .config(ConfigBuilder(1, 0xA0, 45)
                  .interface(0, 0, 3, 1, 1).raw(hid_descriptor(65)).endpoint(0x81, 3, 8, 10)
                  .interface(1, 0, 3, 0, 0).raw(hid_descriptor(159)).endpoint(0x82, 3, 8, 255))
      .at_speed(1)
      .named("USB Composite Device")
      .function("USB\\VID_046D&PID_C31C&MI_00\\7&1F2E3D4C&0&0000", "USB Input Device")
      .function("USB\\VID_046D&PID_C31C&MI_01\\7&1F2E3D4C&0&0001", "USB Input Device");
}

// The service name is written into the built Device after the builder chain. No at_speed is
// called, so the printer keeps whatever speed device() starts with. add_class_probe_bench lists it
// as a system printer on USB001.
Device printer() {
  Device d = device(0x03F0, 0x2B17)
                 .release(0x0100)
                 .strings3("Hewlett-Packard", "HP LaserJet 1020", "KJ1ABC2")
                 .config(ConfigBuilder(1, 0xC0, 1).interface(0, 0, 7, 1, 2).endpoint(0x01, 2, 512, 0).endpoint(0x81, 2, 512, 0))
                 .named("USB Printing Support");
  d.service = "usbprint";
  return d;
}

// The manufacturer string keeps its leading space as written. The serial reappears in upper case
// in the child disk's instance path, so the two match only when case is ignored.
Device storage_stick() {
  Device d = device(0x0781, 0x5567)
                 .release(0x0126)
                 .strings3(" SanDisk", "Cruzer Blade", "4c530001130118119420")
                 .config(ConfigBuilder(1, 0x80, 100).interface(0, 0, 8, 6, 0x50).endpoint(0x81, 2, 512, 0).endpoint(0x02, 2, 512, 1))
                 .named("USB Mass Storage Device");
  d.service = "USBSTOR";
  // One child node below the stick: a disk-drive entry whose instance path ends with the serial
  // followed by &0, with status "OK".
  d.children.push_back({"SanDisk Cruzer Blade USB Device", "USBSTOR\\DISK&VEN_SANDISK&PROD_CRUZER_BLADE&REV_1.26\\4C530001130118119420&0", "DiskDrive", "OK"});
  return d;
}

// A USB 0x0110 CCID reader whose class descriptor sits between the interface and its three
// endpoints. It answers no CCID messages until add_class_probe_bench finds it as 072F:90CC and
// calls speak_ccid.
Device card_reader() {
  return device(0x072F, 0x90CC)
      .usb(0x0110)
      .release(0x0100)
      .max_packet0(8)
      .strings3("ACS", "ACR38U-CCID", "")
      .config(ConfigBuilder(1, 0x80, 25)
                  .interface(0, 0, 0x0B, 0, 0).raw(ccid_descriptor())
                  .endpoint(0x02, 2, 64, 0).endpoint(0x82, 2, 64, 0).endpoint(0x83, 3, 8, 16))
      .at_speed(1)
      .named("ACR38U-CCID Smart Card Reader");
}

// Interface 0 carries the three class-specific functional descriptors before its one IN endpoint,
// and interface 1 (class 0x0A) carries the two data endpoints. Like the mouse, it is bound by
// class_driver, and its display name includes the port.
Device serial_adapter() {
  return device(0x2341, 0x0043)
      .release(0x0001)
      .cls(2, 0, 0)
      .strings3("Arduino (www.arduino.cc)", "Arduino Uno", "85736323838351F0E1A1")
      .config(ConfigBuilder(1, 0xC0, 50)
                  .interface(0, 0, 2, 2, 1)
                  .raw({5, 0x24, 0x00, 0x10, 0x01})        // CDC header
                  .raw({4, 0x24, 0x02, 0x06})              // abstract control management
                  .raw({5, 0x24, 0x06, 0x00, 0x01})        // union
                  .endpoint(0x82, 3, 8, 255)
                  .interface(1, 0, 0x0A, 0, 0).endpoint(0x04, 2, 64, 1).endpoint(0x83, 2, 64, 1))
      .at_speed(1)
      .named("Arduino Uno (COM3)")
      .class_driver("usbser");
}

// Interfaces 1 and 2 each have an alternate setting 0 without endpoints and an alternate setting 1
// with iso_out or iso_in. These go in through raw because they are nine bytes long, and
// cs_endpoint follows each one. Interface 3 is HID with a report length of 60.
Device headset() {
  Bytes iso_out{9, 5, 0x01, 0x09, 0xC8, 0x00, 0x01, 0x00, 0x00};  // audio endpoint: bRefresh, bSynchAddress
  Bytes iso_in{9, 5, 0x82, 0x05, 0x64, 0x00, 0x01, 0x00, 0x00};
  Bytes cs_endpoint{7, 0x25, 0x01, 0x01, 0x01, 0x01, 0x00};
  Device d = device(0x0D8C, 0x0014)
                 .usb(0x0110)
                 .release(0x0100)
                 .max_packet0(8)
                 .strings3("C-Media Electronics Inc.", "USB Audio Device", "")
                 .config(ConfigBuilder(1, 0x80, 50)
                             .interface(0, 0, 1, 1, 0).raw({10, 0x24, 0x01, 0x00, 0x01, 0x48, 0x00, 0x02, 0x01, 0x02})
                             .interface(1, 0, 1, 2, 0)
                             .interface(1, 1, 1, 2, 0).raw({7, 0x24, 0x01, 0x01, 0x01, 0x01, 0x00})
                             .raw(iso_out).raw(cs_endpoint)
                             .interface(2, 0, 1, 2, 0)
                             .interface(2, 1, 1, 2, 0).raw({7, 0x24, 0x01, 0x06, 0x01, 0x01, 0x00})
                             .raw(iso_in).raw(cs_endpoint)
                             .interface(3, 0, 3, 0, 0).raw(hid_descriptor(60)).endpoint(0x87, 3, 4, 32))
                 .at_speed(1)
                 .named("USB Audio Device");
  d.service = "usbaudio";
  return d;
}

// The two raw eight-byte descriptors of type 0x0B each group two interfaces (byte 3), starting at
// interface 0 and at interface 2 (byte 2). Interface 1 has alternate 0 without endpoints and
// alternates 1 and 2 with larger packets on 0x81. The manufacturer string is empty.
Device webcam() {
  Device d = device(0x046D, 0x0825)
                 .release(0x0012)
                 .cls(0xEF, 0x02, 0x01)
                 .strings3("", "C270 HD WEBCAM", "200901010001")
                 .config(ConfigBuilder(1, 0x80, 250)
                             .raw({8, 0x0B, 0, 2, 0x0E, 0x03, 0x00, 0})  // video function
                             .interface(0, 0, 0x0E, 1, 0).raw({13, 0x24, 0x01, 0x00, 0x01, 0x4D, 0x00, 0x80, 0xC3, 0xC9, 0x01, 0x01, 0x01})
                             .endpoint(0x87, 3, 16, 8)
                             .interface(1, 0, 0x0E, 2, 0)
                             .interface(1, 1, 0x0E, 2, 0).endpoint(0x81, 5, 0x00C0, 1)
                             .interface(1, 2, 0x0E, 2, 0).endpoint(0x81, 5, 0x0B20, 1)  // 2 x 800 bytes per microframe
                             .raw({8, 0x0B, 2, 2, 0x01, 0x00, 0x00, 0})  // audio function
                             .interface(2, 0, 1, 1, 0)
                             .interface(3, 0, 1, 2, 0)
                             .interface(3, 1, 1, 2, 0).raw({9, 5, 0x86, 0x05, 0x44, 0x00, 0x04, 0x00, 0x00}))
                 .named("USB Video Device");
  d.service = "usbvideo";
  return d;
}

// In configuration 1, the last argument of each interface call (4 to 7) matches the index of one
// memory-region string, and the DFU functional descriptor follows the last alternate setting.
// Configuration 2 holds one vendor interface. add_class_probe_bench later adds the BOS and the DFU
// model.
Device dfu_board() {
  return device(0x0483, 0xDF11)
      .usb(0x0210)
      .release(0x2200)
      .strings3("STMicroelectronics", "STM32  BOOTLOADER", "3574364C3034")
      .string(4, u"@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg")
      .string(5, u"@Option Bytes  /0x1FFFC000/01*016 e")
      .string(6, u"@OTP Memory /0x1FFF7800/01*512 e,01*016 e")
      .string(7, u"@Device Feature/0xFFFF0000/01*004 e")
      .string(12, u"v2.2-bootloader")
      .config(ConfigBuilder(1, 0xC0, 50, 0)
                  .interface(0, 0, 0xFE, 1, 2, 4).interface(0, 1, 0xFE, 1, 2, 5)
                  .interface(0, 2, 0xFE, 1, 2, 6).interface(0, 3, 0xFE, 1, 2, 7).raw(dfu_functional()))
      .config(ConfigBuilder(2, 0x80, 250).interface(0, 0, 0xFF, 0, 0).endpoint(0x81, 2, 64, 0).endpoint(0x01, 2, 64, 0))
      .at_speed(1)
      .named("STM32  BOOTLOADER");
}

// A class 6 interface with three endpoints, whose display name differs from its product string. It
// answers PTP only after add_class_probe_bench finds it as 04A9:3218 and calls speak_ptp.
Device camera() {
  Device d = device(0x04A9, 0x3218)
                 .release(0x0002)
                 .strings3("Canon Inc.", "Canon Digital Camera", "C4F81A2B3C4D")
                 .config(ConfigBuilder(1, 0xC0, 1)
                             .interface(0, 0, 6, 1, 1)
                             .endpoint(0x81, 2, 512, 0).endpoint(0x02, 2, 512, 0).endpoint(0x83, 3, 8, 9))
                 .named("Canon EOS 600D");
  return d;
}

// The bare case: no strings, release, name or driver, so it keeps whatever device() starts with.
// add_probe_bench finds it as 1234:5678 to give it replies.
Device bare_vendor_device() {
  return device(0x1234, 0x5678)
      .cls(0xFF, 0x00, 0x00)
      .config(ConfigBuilder(1, 0x80, 50).interface(0, 0, 0xFF, 0, 0).endpoint(0x81, 2, 64, 0).endpoint(0x01, 2, 64, 0))
      .at_speed(1);
}

// For this USB 0x0320 device at speed 3, each endpoint is followed by a six-byte raw descriptor of
// type 0x30, the SuperSpeed endpoint companion. No release is set.
Device capture_card() {
  return device(0x07CA, 0x0513)
      .usb(0x0320)
      .strings3("AVerMedia Technologies, Inc.", "Live Gamer Portable 2 Plus HD Video Capture Device (GC513) with Audio", "5203920600061")
      .config(ConfigBuilder(1, 0x80, 112)
                  .interface(0, 0, 0x0E, 1, 0).endpoint(0x83, 3, 64, 8).raw({6, 0x30, 0, 0, 0x40, 0})
                  .interface(1, 0, 0x0E, 2, 0).endpoint(0x81, 2, 1024, 0).raw({6, 0x30, 15, 0, 0, 0}))
      .at_speed(3)
      .named("Live Gamer Portable 2 Plus HD Video Capture Device (GC513) with Audio");
}

// Interface 1 has alternate 0 with size-0 endpoints 0x03 and 0x83, and alternate 1 with size 9 on
// the same two addresses.
Device bluetooth() {
  return device(0x8087, 0x0A2B)
      .release(0x0001)
      .cls(0xE0, 0x01, 0x01)
      .config(ConfigBuilder(1, 0xE0, 50)
                  .interface(0, 0, 0xE0, 1, 1).endpoint(0x81, 3, 64, 1).endpoint(0x02, 2, 64, 1).endpoint(0x82, 2, 64, 1)
                  .interface(1, 0, 0xE0, 1, 1).endpoint(0x03, 1, 0, 1).endpoint(0x83, 1, 0, 1)
                  .interface(1, 1, 0xE0, 1, 1).endpoint(0x03, 1, 9, 1).endpoint(0x83, 1, 9, 1))
      .at_speed(1)
      .named("Intel(R) Wireless Bluetooth(R)")
      .class_driver("BTHUSB");
}

// The error case: status becomes "Error" and service is emptied after the chain. Its single
// interface has no endpoints, and the configuration's power value is 0.
Device billboard() {
  Device d = device(0x2109, 0x8888)
                 .usb(0x0201)
                 .cls(0x11, 0, 0)
                 .strings3("VIA Labs, Inc.", "USB Billboard Device", "0000000000000001")
                 .config(ConfigBuilder(1, 0x80, 0).interface(0, 0, 0x11, 0, 0))
                 .at_speed(1)
                 .named("USB Billboard Device");
  d.status = "Error";
  d.service = "";
  return d;
}

}  // namespace

// Builds the bench on one Machine: hubs two deep and most class devices on the first root hub,
// more devices on the second, then a failing controller. The order matters, because
// add_class_probe_bench and add_bench_tools use Machine::find and skip any device not yet
// attached.
std::shared_ptr<Machine> make_bench() {
  auto m = std::make_shared<Machine>();
  m->set_call_logging(false);

  // Ports 1 to 10 of this root hub are used below, the last by add_probe_bench, matching the 10
  // passed here.
  auto& xhci = m->add_controller(10).root_hub();
  xhci.attach(1, mouse()).selective_suspend.emplace("1");
  xhci.attach(2, keyboard());
  // The last argument, 4, matches the highest port used on this hub. This hub-class device has
  // protocol 1; the inner hub below has protocol 2.
  auto& hub = xhci.attach_hub(3, device(0x05E3, 0x0610).release(0x9223).cls(9, 0, 1).strings3("GenesysLogic", "USB2.0 Hub", "")
                                     .config(ConfigBuilder(1, 0xE0, 50).interface(0, 0, 9, 0, 1).endpoint(0x81, 3, 1, 12)),
                              4);
  hub.attach(1, printer());
  // Sits on port 2 of the first hub, so the reader and serial adapter below it are two hubs deep.
  // Its ports 2 and 4 stay empty.
  auto& inner = hub.attach_hub(2, device(0x1A40, 0x0101).release(0x0111).cls(9, 0, 2).strings3("", "USB 2.0 Hub [MTT]", "")
                                      .config(ConfigBuilder(1, 0xE0, 50).interface(0, 0, 9, 0, 2).endpoint(0x81, 3, 1, 12)),
                               4);
  inner.attach(1, card_reader());
  inner.attach(3, serial_adapter());
  // attach returns the attached Device, so the stick's selective suspend value is set through the
  // reference instead of by chaining.
  auto& stick = hub.attach(4, storage_stick());
  stick.selective_suspend.emplace("0");
  xhci.attach(4, webcam());
  xhci.attach(5, headset());
  xhci.attach(6, dfu_board()).selective_suspend.emplace("1 0 0 0");
  xhci.attach(7, camera());
  xhci.attach(8, bare_vendor_device());
  xhci.attach(9, billboard());
  add_probe_bench(*m, xhci, 10);

  // Second root hub; each of its five ports is used below.
  auto& ehci = m->add_controller(5).root_hub();
  ehci.attach(1, bluetooth());
  ehci.attach(2, capture_card());
  // Reached by the hub walk, but not in the Plug and Play list.
  ehci.attach(3, device(0x1209, 0x0001).strings3("pid.codes", "Test PID", "").unlisted()
                     .config(ConfigBuilder(1, 0x80, 50).interface(0, 0, 0xFF, 0, 0)));
  // Ports 4 and 5 go to the console bench and the class probe bench. The class probe bench runs
  // here, after every device it finds is already attached to the first root hub.
  attach_console_bench(*m, ehci, 4);
  add_class_probe_bench(*m, ehci, 5);

  // Its devices are listed by Plug and Play but no hub walk reaches them.
  m->add_failing_controller(5);
  // A Plug and Play entry with no Device behind it, so only the Plug and Play list shows it, while
  // the failing controller's hub walk reaches nothing.
  m->add_pnp_entry({"Realtek USB 2.0 Card Reader", "USB\\VID_0BDA&PID_0129\\20100201396000000", "USB", "OK"});
  // Runs last because it sets INF files and driver versions on devices found with Machine::find.
  add_bench_tools(*m);
  return m;
}

}  // namespace varnokt::sim
