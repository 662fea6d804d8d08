/*
 * Runs firmware discovery for one device. A fresh lookup by VID and PID comes first, then the
 * string sweep over enumerated data. With a WinUSB handle open, it then reads the BOS descriptor,
 * tries the vendor requests and attempts a DFU upload, each step writing to the log. The DFU step
 * reads the state with GETSTATUS, aborts a device in dfuUPLOAD-IDLE back to dfuIDLE, and uploads
 * blocks until one comes back short. It then names the dump's format and saves it when a path was
 * given. The handle is opened once and closed after all the steps.
 */
#include "firmware/read_firmware.h"

#include <fmt/format.h>

#include "firmware/dfu.h"
#include "firmware/firmware_format.h"
#include "support/bytes.h"
#include "support/hex.h"
#include "support/text.h"
#include "system/files.h"
#include "usb/enumerate/find_device.h"
#include "usb/winusb/winusb.h"

namespace varnokt {
namespace {

// Each control request made here waits at most this long.
constexpr std::uint32_t kTimeoutSeconds = 5;
// The BOS header needs 5 bytes: the total length read as le16 at offset 2, and the capability
// count at byte 4.
constexpr std::size_t kBosMinimum = 5;
// Only the first 64 bytes of the BOS descriptor are shown as raw hex.
constexpr std::size_t kBosRawShown = 64;

void string_sweep(const UsbDevice& device, const LogSink& log) {
  log("=== Strategy 1: String Descriptor Sweep ===");
  for (const auto& [index, text] : device.extra_strings) log(fmt::format("  [{}] {}", index, text));
  if (device.extra_strings.empty()) log("  No extra strings found (indices 4-15 empty)");
}

void bos_descriptor(const WinUsbHandle& handle, const LogSink& log) {
  log("\n=== Strategy 2: BOS Descriptor ===");
  // This is GET_DESCRIPTOR (request 0x06, device to host) with type 0x0F in the high byte of
  // wValue and index 0, asking for up to 256 bytes.
  auto bos = control_transfer(handle, 0x80, 0x06, 0x0F00, 0, 256, kTimeoutSeconds);
  if (!bos) {
    log("  BOS descriptor not supported");
  } else if (bos->size() < kBosMinimum) {
    log("  BOS descriptor: empty or not supported");
  } else {
    log(fmt::format("  BOS descriptor: {} bytes total, {} capability descriptors", le16(*bos, 2), (*bos)[4]));
    log(fmt::format("  Raw: {}", hex_lower(std::span(*bos).first(std::min(bos->size(), kBosRawShown)))));
  }
}

void vendor_patterns(const WinUsbHandle& handle, const LogSink& log) {
  log("\n=== Strategy 3: Vendor GET Patterns ===");
  bool any = false;
  for (const ControlProbe& row : FIRMWARE_VENDOR_PATTERNS) {
    auto reply =
        control_transfer(handle, row.bmRequestType, row.bRequest, row.wValue, row.wIndex, row.wLength, kTimeoutSeconds);
    // Only replies that is_hit accepts are logged, and the rest of the table is still tried after
    // a miss.
    if (!is_hit(reply)) continue;
    any = true;
    log(fmt::format("  [HIT] {}: {} bytes = {} / raw: {}", row.name, reply->size(), firmware_version_text(*reply),
                    hex_lower(*reply)));
  }
  if (!any) log("  No vendor version requests responded");
}

// How an upload ended. Only a short (or empty) block is the image's end; a
// failed request or the size limit leave the device mid-upload.
struct Upload {
  Bytes dump;
  std::size_t blocks = 0;
  std::optional<std::string> stopped;  // why it ended early
};

Upload upload(const WinUsbHandle& handle, std::uint8_t interface_number, std::uint16_t transfer_size) {
  Upload u;
  while (true) {
    // wValue holds 16 bits, so the block number wraps: block 65536 is sent as 0.
    const auto block_number = static_cast<std::uint16_t>(u.blocks % 65536);
    // 0xA1 is a device-to-host class request to an interface; wIndex carries the interface number.
    auto block =
        control_transfer(handle, 0xA1, kDfuUpload, block_number, interface_number, transfer_size, kTimeoutSeconds);
    if (!block) {
      u.stopped = block.error().message;
      return u;
    }
    // An empty block ends the upload without being counted as a block.
    if (block->empty()) return u;
    u.dump.insert(u.dump.end(), block->begin(), block->end());
    ++u.blocks;
    // A short block is the last one. With a transfer size of 1024, a 300-byte block ends the
    // upload and its 300 bytes finish the dump.
    if (block->size() < transfer_size) return u;
    // The limit is checked after a full block is appended, so the upload goes on while the dump
    // holds at most the limit and can pass it by less than one block.
    if (u.dump.size() > kFirmwareDumpLimit) {
      u.stopped = fmt::format("size limit of {} bytes reached", kFirmwareDumpLimit);
      return u;
    }
  }
}

// bState of a DFU_GETSTATUS reply; none when the request fails or its reply
// stops before the state byte.
std::optional<std::uint8_t> dfu_state(const WinUsbHandle& handle, std::uint8_t interface_number) {
  auto status = control_transfer(handle, 0xA1, kDfuGetStatus, 0, interface_number, 6, kTimeoutSeconds);
  // The DFU_GETSTATUS reply holds bStatus, three bytes of bwPollTimeout, then bState at index 4,
  // so at least 5 bytes are needed.
  if (!status || status->size() < 5) return std::nullopt;
  return (*status)[4];
}

Result<Bytes> dfu_abort(const WinUsbHandle& handle, std::uint8_t interface_number) {
  // 0x21 is a host-to-device class request to an interface, with no data stage.
  return control_transfer(handle, 0x21, kDfuAbort, 0, interface_number, 0, kTimeoutSeconds);
}

void dfu_upload(const WinUsbHandle& handle, const UsbDevice& device, const std::string& path, const LogSink& log) {
  log("\n=== Strategy 4: DFU Upload ===");
  const InterfaceInfo* dfu = find_dfu_interface(device);
  if (!dfu) {
    log("  No DFU interface (class 0xFE sub 0x01) found");
    return;
  }
  const std::uint8_t number = dfu->number;
  // The size comes from the interface's extra bytes, falling back to 64 when no functional
  // descriptor is found.
  const std::uint16_t transfer_size = dfu_transfer_size(dfu->extra);
  log(fmt::format("  DFU interface found (wTransferSize = {})", transfer_size));

  const std::optional<std::uint8_t> status = dfu_state(handle, number);
  if (!status) {
    log("  DFU_GETSTATUS failed");
    return;
  }
  const std::uint8_t state = *status;
  log(fmt::format("  DFU state: {} ({})", state, dfu_state_name(state)));
  if (state != static_cast<std::uint8_t>(DfuState::DfuIdle) &&
      state != static_cast<std::uint8_t>(DfuState::UploadIdle)) {
    log("  Device not in DFU upload-ready state (need dfuIDLE/dfuUPLOAD-IDLE)");
    return;
  }
  // An upload left unfinished would go on where it stopped: start afresh.
  // Only a device seen back in dfuIDLE is trusted to do so; one that took
  // the abort and stayed would give the image's tail as the whole of it.
  if (state == static_cast<std::uint8_t>(DfuState::UploadIdle)) {
    if (auto aborted = dfu_abort(handle, number); !aborted) {
      log(fmt::format("  DFU_ABORT failed: {}", aborted.error().message));
      return;
    }
    const std::optional<std::uint8_t> after = dfu_state(handle, number);
    if (!after) {
      log("  DFU_GETSTATUS failed after DFU_ABORT — nothing uploaded");
      return;
    }
    if (*after != static_cast<std::uint8_t>(DfuState::DfuIdle)) {
      log(fmt::format("  Device still in state {} ({}) after DFU_ABORT, not dfuIDLE — nothing uploaded", *after,
                      dfu_state_name(*after)));
      return;
    }
    log("  DFU_ABORT sent: the upload starts from the image's beginning");
  }

  // The upload starts at block 0 in every case, since only dfuIDLE reaches this point.
  const Upload u = upload(handle, number, transfer_size);
  if (u.stopped) {
    log(fmt::format("  DFU upload stopped after {} blocks ({} bytes): {}", u.blocks, u.dump.size(), *u.stopped));
    // Back to dfuIDLE, so that the next upload starts at the beginning.
    if (auto aborted = dfu_abort(handle, number); !aborted)
      log(fmt::format("  DFU_ABORT failed: {}", aborted.error().message));
  } else if (u.dump.empty()) {
    log("  DFU upload returned 0 bytes — device may not be in DFU upload mode");
  } else {
    log(fmt::format("  DFU upload complete: {} bytes in {} blocks", u.dump.size(), u.blocks));
  }
  // A stopped upload that delivered bytes is still named and saved, marked as partial.
  if (u.dump.empty()) return;
  log(fmt::format("  Format identified: {}", classify_firmware(u.dump)));
  if (is_blank_flash(u.dump)) log("  Content: Blank / erased flash (all 0xFF)");
  // Nothing is logged when the path is blank, because the save then gives no line.
  if (auto saved = save_firmware_dump(u.dump, u.stopped.has_value(), path)) log(std::move(*saved));
}

}  // namespace

std::optional<std::string> save_firmware_dump(std::span<const std::uint8_t> dump, bool partial,
                                              const std::string& path) {
  // trim is used only for this test; the file name is written exactly as typed.
  if (trim(path).empty()) return std::nullopt;
  // As typed: a leading blank is part of the name.
  const auto saved = write_file_safely(path, dump);
  if (!saved) return fmt::format("  Save failed: {}", saved.error().message);
  return fmt::format("  Saved to: {}{}", path, partial ? " (partial)" : "");
}

void read_firmware(std::uint16_t vid, std::uint16_t pid, const std::string& path, const LogSink& log) {
  // The lookup is fresh on each run, so it reflects the devices connected right now.
  const std::optional<UsbDevice> device = find_device(vid, pid);
  if (!device) {
    log(fmt::format("Error: {}", device_not_found_error(vid, pid).message));
    return;
  }
  // The string sweep needs no handle, so it runs even when opening the device fails.
  string_sweep(*device, log);
  auto handle = open_device_interface(*device);
  if (!handle) {
    log(fmt::format("\n  Cannot open device for transfer probes: {}", handle.error().message));
    log("  Install WinUSB via Zadig tab for firmware transfer access.");
    return;
  }
  bos_descriptor(*handle, log);
  vendor_patterns(*handle, log);
  dfu_upload(*handle, *device, path, log);
  // Every strategy returns here whatever it logged, so the handle is closed once the last one is
  // done.
  close_device_interface(*handle);
}

}  // namespace varnokt
