#pragma once
// Simulated class devices for the class probes and the firmware reader:
// what a camera, a bulk-only disk, a smart-card reader and a DFU device
// answer once opened through WinUSB. Each checks what it is sent byte for
// byte and stays silent at anything else (the host then times out), keeps
// its state and IN queue across close and reopen as a real device does, and
// records what it did not understand.
//
//   sim::Device cam = sim::device(0x04A9, 0x3218).config(...);
//   sim::speak_ptp(cam, sim::PtpCamera{});
//
// Faults on the Nth transfer of a pipe come from Machine::inject.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace varnokt::sim {

// What a class model received and did not understand, oldest first.
struct ModelLog {
  std::vector<Bytes> rejected;
};

// --- Picture Transfer Protocol ------------------------------------------------
// The device information dataset of a Canon EOS camera.
Bytes ptp_canon_device_info();

struct PtpCamera {
  Bytes device_info = ptp_canon_device_info();  // the dataset of the data phase
  // GetDeviceInfo answered by a response container alone (no data phase).
  bool info_without_data = false;
  bool silent_on_device_info = false;  // no reply at all to GetDeviceInfo
};
// Answers OpenSession, GetDeviceInfo and CloseSession with transaction ids
// 1, 2 and 3 on the bulk pair; opening an open session answers "Session
// Already Open", closing a closed one "Session Not Open".
std::shared_ptr<ModelLog> speak_ptp(Device& d, const PtpCamera& camera, std::uint8_t out = 0x02,
                                    std::uint8_t in = 0x81);

// --- Bulk-only mass storage -----------------------------------------------------
struct BulkOnlyDisk {
  Bytes inquiry;                         // standard INQUIRY data, 36 bytes
  std::size_t inquiry_sent = 36;         // how many of them the device sends
  bool status_in_place_of_data = false;  // a failed command: the status wrapper alone
};
// INQUIRY data of a removable direct-access device; the texts are padded
// with blanks to 8, 16 and 4 bytes.
BulkOnlyDisk flash_disk(const std::string& vendor, const std::string& product, const std::string& revision);
// Answers the 31-byte INQUIRY command block wrapper (tag 1, 36 bytes, LUN 0)
// with the data, then the 13-byte status wrapper.
std::shared_ptr<ModelLog> speak_bulk_only(Device& d, const BulkOnlyDisk& disk, std::uint8_t out = 0x02,
                                          std::uint8_t in = 0x81);

// --- Smart-card reader (CCID) ----------------------------------------------------
// std::less's order of byte strings. std::less itself (operator<=>) makes
// GCC 12 at -O3 see a memcmp bound past any object in the map's insertion.
struct BytesOrder {
  bool operator()(const Bytes& a, const Bytes& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
};

struct CcidReader {
  std::optional<Bytes> atr;                         // absent: no card in the slot
  std::map<Bytes, Bytes, BytesOrder> card_replies;  // response APDU (data and status word) per command APDU
  std::optional<Bytes> power_on_reply;              // sent as it is in place of the reader's own reply
  std::optional<Bytes> xfr_reply;                   // sent as it is to every transfer block
};
// Answers IccPowerOn (slot 0, sequence 0) with a data block holding the ATR,
// and XfrBlock (slot 0, any sequence) with the card's reply; with no card
// both fail with "ICC mute" and no data.
std::shared_ptr<ModelLog> speak_ccid(Device& d, const CcidReader& reader, std::uint8_t out = 0x02,
                                     std::uint8_t in = 0x82);
// A CCID class descriptor (54 bytes) with these fields.
Bytes ccid_class_descriptor(std::uint16_t bcd_ccid, std::uint32_t features, std::uint32_t max_message);

// --- Device Firmware Upgrade ------------------------------------------------------
struct DfuMemory {
  Bytes image;
  std::uint8_t interface_number = 0;
  std::uint16_t transfer_size = 64;  // the device's block
  std::uint8_t state = 2;            // dfuIDLE
  // A device that ignores wValue sends its blocks in its own order, from
  // where the last upload stopped until an abort.
  bool honours_block_number = true;
  std::optional<std::size_t> stall_at_block;  // the upload request of this block stalls
  int stalls = -1;                            // how many times it does; < 0 always
  bool abort_is_ignored = false;              // DFU_ABORT is accepted, and the state stays
};
struct DfuLog {
  std::uint8_t state = 0;   // current bState
  std::size_t cursor = 0;   // next byte of an upload in progress
  std::size_t uploads = 0;  // DFU_UPLOAD requests answered
  std::size_t aborts = 0;
};
// Answers DFU_GETSTATUS, DFU_UPLOAD and DFU_ABORT on the interface. A short
// block ends the upload (back to dfuIDLE); a stalled one leaves it in
// dfuUPLOAD-IDLE, where DFU_ABORT returns it to the image's beginning.
std::shared_ptr<DfuLog> speak_dfu(Device& d, const DfuMemory& memory);
// The DFU functional descriptor (9 bytes, DFU 1.1) with this transfer size.
Bytes dfu_functional_descriptor(std::uint16_t transfer_size);

}  // namespace varnokt::sim
