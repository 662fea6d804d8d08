/*
 * Pure lookups over a device's parsed descriptors: the name of a DFU state byte, the first DFU
 * interface, and the block size from that interface's functional descriptor. Nothing here sends a
 * request.
 */
#include "firmware/dfu.h"

#include "support/bytes.h"

namespace varnokt {

std::string_view dfu_state_name(std::uint8_t state) {
  // Any byte can be cast to the enum because its underlying type is uint8_t. A value with no named
  // case falls through to "Unknown".
  switch (static_cast<DfuState>(state)) {
    case DfuState::AppIdle: return "appIDLE";
    case DfuState::AppDetach: return "appDETACH";
    case DfuState::DfuIdle: return "dfuIDLE";
    case DfuState::DnloadSync: return "dfuDNLOAD-SYNC";
    case DfuState::DnBusy: return "dfuDNBUSY";
    case DfuState::DnloadIdle: return "dfuDNLOAD-IDLE";
    case DfuState::ManifestSync: return "dfuMANIFEST-SYNC";
    case DfuState::Manifest: return "dfuMANIFEST";
    case DfuState::ManifestWaitReset: return "dfuMANIFEST-WAIT-RESET";
    case DfuState::UploadIdle: return "dfuUPLOAD-IDLE";
    case DfuState::Error: return "dfuERROR";
  }
  return "Unknown";
}

const InterfaceInfo* find_dfu_interface(const UsbDevice& device) {
  for (const auto& config : device.configs)
    for (const auto& iface : config.interfaces)
      if (iface.class_code == 0xFE && iface.subclass == 0x01) return &iface;
  return nullptr;
}

std::uint16_t dfu_transfer_size(std::span<const std::uint8_t> extra) {
  std::size_t at = 0;
  // Each descriptor starts with its length byte and then its type. at only moves forward by a
  // length no larger than what remains, so the subtraction never wraps.
  while (extra.size() - at >= 2) {
    const std::size_t length = extra[at];
    if (length < 2 || length > extra.size() - at) break;
    // wTransferSize is little-endian at offset 5. For the bytes 09 21 0B FF 00 00 04 1A 01, the
    // length is 9 and the type 0x21, so le16 at 5 reads 00 04, which is 1024.
    if (length >= 7 && extra[at + 1] == 0x21) return le16(extra, at + 5);
    at += length;
  }
  return kDfuDefaultTransferSize;
}

}  // namespace varnokt
