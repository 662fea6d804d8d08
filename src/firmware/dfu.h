#pragma once
// What the firmware reader knows of the Device Firmware Upgrade class: the
// interface it looks for, the transfer size its functional descriptor gives,
// the state names and the class requests. Pure: nothing here talks to a
// device.

#include <cstdint>
#include <span>
#include <string_view>

#include "usb/device/usb_device.h"

namespace varnokt {

// bState of a DFU_GETSTATUS reply.
enum class DfuState : std::uint8_t {
  AppIdle = 0,
  AppDetach = 1,
  DfuIdle = 2,
  DnloadSync = 3,
  DnBusy = 4,
  DnloadIdle = 5,
  ManifestSync = 6,
  Manifest = 7,
  ManifestWaitReset = 8,
  UploadIdle = 9,
  Error = 10,
};

// "appIDLE" ... "dfuERROR" for 0 to 10; "Unknown" above.
std::string_view dfu_state_name(std::uint8_t state);

inline constexpr std::uint8_t kDfuUpload = 0x02;
inline constexpr std::uint8_t kDfuGetStatus = 0x03;
inline constexpr std::uint8_t kDfuAbort = 0x06;

// The block size used when the functional descriptor is missing or cut.
inline constexpr std::uint16_t kDfuDefaultTransferSize = 64;

// The first interface entry of class 0xFE, subclass 0x01 over every
// configuration and alternate setting; null when there is none.
const InterfaceInfo* find_dfu_interface(const UsbDevice& device);

// wTransferSize of the first functional descriptor (type 0x21, at least 7
// bytes) in the interface's extra bytes; 64 when there is none or the chain
// of descriptors breaks before it.
std::uint16_t dfu_transfer_size(std::span<const std::uint8_t> extra);

}  // namespace varnokt
