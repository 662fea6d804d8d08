/*
 * Gives the bench's camera, card reader and DFU board their protocol models, registers three
 * system printers, and attaches a WinUSB label printer that answers two control requests itself.
 * Each device is looked up by vendor and product ID and skipped when it is absent.
 * add_class_probe_bench therefore has to run after those devices have been attached.
 */
#include "platform/sim/bench_class_probes.h"

#include <string_view>

#include "platform/sim/class_devices.h"
#include "support/bytes.h"

namespace varnokt::sim {
namespace {

// Puts a two-byte big-endian length in front of the text, and that length counts its own two
// bytes: a 20-character text gives 22 bytes starting 0x00, 0x16.
Bytes device_id(std::string_view text) {
  Bytes b(2 + text.size());
  b[0] = static_cast<std::uint8_t>(b.size() >> 8);
  b[1] = static_cast<std::uint8_t>(b.size() & 0xFF);
  std::copy(text.begin(), text.end(), b.begin() + 2);
  return b;
}

// A thermal label printer that ships with a WinUSB driver.
Device label_printer() {
  Device d =
      device(0x0A5F, 0x0080)
          .release(0x0100)
          .strings3("Zebra Technologies", "ZTC GK420d", "28J162300428")
          .config(ConfigBuilder(1, 0xC0, 1).interface(0, 0, 7, 1, 2).endpoint(0x01, 2, 64, 0).endpoint(0x81, 2, 64, 0))
          .at_speed(1)
          .named("ZDesigner GK420d");
  // Both replies are keyed on request type 0xA1, value 0 and index 0: request 0 returns the
  // length-prefixed ID string and request 1 returns the single status byte.
  d.winusb.control_replies[{0xA1, 0x00, 0, 0}] = device_id(
      "MANUFACTURER:Zebra Technologies;COMMAND SET:ZPL,EPL;MODEL:ZTC GK420d;CLASS:PRINTER;"
      "DESCRIPTION:Zebra ZPL Label Printer;SERIALNUMBER:28J162300428;");
  d.winusb.control_replies[{0xA1, 0x01, 0, 0}] = {0x18};  // selected, no error
  return d;
}

// A Cortex-M image: the vector table, some code, then erased flash.
Bytes board_image() {
  // Bytes 0 to 23 hold six little-endian words and bytes 0x1C0 to 0x9FF hold a pattern; every
  // other byte of the 4096 stays 0xFF. For example, at 0x1C0 the low byte of 448*37 is 0xC0 and
  // 448>>3 is 0x38, which gives 0xF8.
  Bytes image(4096, 0xFF);
  const std::uint32_t vectors[] = {0x20005000, 0x080001C1, 0x080001B9, 0x080001BB, 0x080001BD, 0x080001BF};
  for (std::size_t i = 0; i < std::size(vectors); ++i) put_le32(image, 4 * i, vectors[i]);
  for (std::size_t i = 0x1C0; i < 0xA00; ++i) image[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 3));
  return image;
}

}  // namespace

void add_class_probe_bench(Machine& m, Hub& hub, std::uint32_t port) {
  // The camera gets a default PtpCamera. The reader's card answers two exact APDUs, and speak_ccid
  // answers any other APDU with 6D 00.
  if (Device* camera = m.find(0x04A9, 0x3218)) speak_ptp(*camera, PtpCamera{});
  if (Device* reader = m.find(0x072F, 0x90CC)) {
    CcidReader card;
    card.atr = Bytes{0x3B, 0xFE, 0x13, 0x00, 0x00, 0x81, 0x31, 0xFE, 0x45, 0x80, 0x31, 0x81,
                     0x54, 0x48, 0x42, 0x31, 0x2E, 0x30, 0x30, 0x31, 0x30, 0x00, 0x0D, 0x9B};  // TCK: T0 to it XOR to 0
    card.card_replies[{0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}] = {0x6A, 0x82};  // no master file
    card.card_replies[{0x80, 0xCA, 0x9F, 0x7F, 0x00}] = {0x9F, 0x7F, 0x2A, 0x47, 0x90, 0x50, 0x40, 0x82,
                                                         0x31, 0x00, 0x12, 0x34, 0x56, 0x78, 0x90, 0x00};
    speak_ccid(*reader, card);
  }
  if (Device* board = m.find(0x0483, 0xDF11)) {
    board->bos = {0x05, 0x0F, 0x0C, 0x00, 0x01, 0x07, 0x10, 0x02, 0x06, 0x00, 0x00, 0x00};  // USB 2.0 extension, LPM
    speak_dfu(*board, DfuMemory{.image = board_image()});
  }
  m.add_printer({"HP LaserJet 1020", "HP LaserJet 1020", "USB001"});
  m.add_printer({"ZDesigner GK420d", "ZDesigner GK420d", "USB002"});
  m.add_printer({"Microsoft Print to PDF", "Microsoft Print To PDF", "PORTPROMPT:"});
  // Attached after the three lookups, so the label printer is never one of the devices they
  // change.
  hub.attach(port, label_printer());
}

}  // namespace varnokt::sim
