/*
 * Table-driven checks of log_line_color and log_hint. Colour comes from the first matching rule,
 * tested on the stored line as it is: a heading marker counts only at the first character, success
 * is checked before error, case matters, and a multi-line entry is tested as one string. Hints
 * come from the first matching row, tested on the line with its leading blanks trimmed. A separate
 * table checks that the DFU hint goes only to lines reporting an interface that was found.
 */
#include "ui/log_rules.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

TEST(LogColor, FirstMatchingRuleOnTheStoredLine) {
  // A heading marker must open the line; leading blanks or a line feed turn the same text Other,
  // and the two-character "==" alone is not enough. "Cannot" is matched only at the very start,
  // while "Error" and "FAILED" are found anywhere.
  const std::pair<const char*, LogColor> cases[] = {
      {"=== Device Descriptor ===", LogColor::Heading},
      {"--- Interface 0 ---", LogColor::Heading},
      {"==", LogColor::Other},
      {"  === Device Descriptor ===", LogColor::Other},  // leading blanks: not a heading
      {"\n=== Probe ===", LogColor::Other},              // nor after a line feed
      {"[HIT] GET_STATUS", LogColor::Success},
      {"[OK] saved", LogColor::Success},
      {"Upload complete", LogColor::Success},
      {"[OK] but error later", LogColor::Success},  // success wins over error
      {"Complete", LogColor::Other},                 // exact case only
      {"Error: Device 046D:C077 not found", LogColor::Error},
      {"  Read FAILED", LogColor::Error},
      {"Cannot open: access", LogColor::Warning},
      {"  Cannot open: access", LogColor::Other},         // "Cannot" only at the very start
      {"  Cannot open: some Error", LogColor::Error},
      {"GET_REPORT not supported", LogColor::Warning},
      {"Not Supported", LogColor::Other},
      {"  bcdUSB 0x0200", LogColor::Other},
      {"line one\n=== two", LogColor::Other},           // a multi-line entry is tested as one
      {"line one\nError two", LogColor::Error},
  };
  // Streaming the line names the failing case.
  for (const auto& [line, color] : cases) EXPECT_EQ(log_line_color(line), color) << line;
}

TEST(LogHint, FirstMatchingRowOnTheTrimmedLine) {
  // Leading blanks are trimmed before matching, yet "Vendor idVendor" gets no hint. bDeviceClass
  // has rows only for 0x00 and 0xFF, so 0x03 gets none. The "[HIT] EP 0x81 Interrupt" line gets
  // the probe hint rather than the endpoint hint, because the earlier matching row wins.
  const std::pair<const char*, const char*> cases[] = {
      {"  idVendor: 0x046D", "→ Identifies the manufacturer. Look up at https://www.usb.org/developers"},
      {"Vendor idVendor", nullptr},
      {"idProduct 0xC077", "→ Identifies the specific model. Pair with VID for driver matching"},
      {"bDeviceClass 0x00", "→ 0x00 means class is defined per-interface (most multi-function devices)"},
      {"bDeviceClass 0xFF", "→ 0xFF Vendor-Specific: needs a custom driver, no class standard applies"},
      {"bDeviceClass 0x03", nullptr},
      {"iSerialNumber 3", "→ Human-readable strings stored in the device's firmware"},
      {"bInterfaceClass 0x0E", "→ Video/UVC: plug-and-play webcam, streams via isochronous endpoints"},
      {"EP 0x81 Bulk 512", "→ IN endpoint: device sends data TO the computer"},
      {"EP 0x02 OUT BULK", "→ OUT endpoint: computer sends data TO the device"},
      {"EP 0x41 IN", "→ IN endpoint: device sends data TO the computer"},
      {"pipe BULK 64", "→ Bulk: maximum throughput, no timing guarantee. Used for file transfers, print jobs"},
      {"INT Interval 10", "→ Interrupt: guaranteed polling rate. Lower interval = faster response (mouse/keyboard)"},
      {"ISO 1023", "→ Isochronous: guaranteed bandwidth for audio/video. No retransmit on errors"},
      {"MFG:HP;MDL:LaserJet", "→ CMD field is critical: lists PCL, PostScript, PDF support for driver compatibility"},
      {"  Cannot open: denied", "→ Device has a Windows class driver. Use Zadig tab to install WinUSB for deep access"},
      {"DFU interface 0", "→ Device supports firmware updates over USB — use Firmware tab to read/write firmware"},
      {"[HIT] EP 0x81 Interrupt 8 bytes", "→ Device responded to this probe — this transfer type is supported"},
      {"[HIT] GET_STATUS", "→ Device responded to this probe — this transfer type is supported"},
      {"nothing here", nullptr},
  };
  for (const auto& [line, hint] : cases) {
    const auto got = log_hint(line);
    if (hint == nullptr)
      EXPECT_FALSE(got.has_value()) << line;
    else
      EXPECT_EQ(got.value_or("<none>"), hint) << line;
  }
}

// The firmware reader's own DFU lines: only those that report a DFU interface
// that is there say that the device can be updated over USB.
TEST(LogHint, TheDfuHintOnlyForAnInterfaceThatIsThere) {
  constexpr const char* kDfu = "→ Device supports firmware updates over USB — use Firmware tab to read/write firmware";
  // Only "DFU interface found" lines earn the hint. "No DFU interface ... found", with or without
  // indent, gets none, and so do the strategy heading, state and upload lines that also mention
  // DFU.
  const std::pair<const char*, const char*> cases[] = {
      {"  No DFU interface (class 0xFE sub 0x01) found", nullptr},
      {"No DFU interface (class 0xFE sub 0x01) found", nullptr},
      {"  DFU interface found (wTransferSize = 64)", kDfu},
      {"  DFU interface found (wTransferSize = 2048)", kDfu},
      {"\n=== Strategy 4: DFU Upload ===", nullptr},
      {"  DFU state: 2 (dfuIDLE)", nullptr},
      {"  DFU upload complete: 200 bytes in 4 blocks", nullptr},
  };
  for (const auto& [line, hint] : cases) {
    const auto got = log_hint(line);
    // Printing the value of a hint that should not be there shows which row matched.
    if (hint == nullptr)
      EXPECT_FALSE(got.has_value()) << line << " -> " << got.value_or("");
    else
      EXPECT_EQ(got.value_or("<none>"), hint) << line;
  }
}

}  // namespace
}  // namespace varnokt
