/*
 * Wraps WinUSB for one device: open_device_interface opens its interface path and initializes
 * WinUSB, giving a WinUsbHandle that owns both handles, and each transfer sets its pipe's time-out
 * through a pipe policy before the call. Time-outs are turned into milliseconds, never zero, and
 * failures become Result errors carrying the system's error code as text.
 */
#include "usb/winusb/winusb.h"

#include <limits>
#include <utility>

#include "support/text.h"

namespace varnokt {

// The source is left with both handles zero, so its destructor frees nothing.
WinUsbHandle::WinUsbHandle(WinUsbHandle&& other) noexcept
    : file_(std::exchange(other.file_, 0)), iface_(std::exchange(other.iface_, 0)) {}

// The handles held before are released first, so moving into an open WinUsbHandle does not leak
// them.
WinUsbHandle& WinUsbHandle::operator=(WinUsbHandle&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::exchange(other.file_, 0);
    iface_ = std::exchange(other.iface_, 0);
  }
  return *this;
}

WinUsbHandle::~WinUsbHandle() { release(); }

// The interface is zeroed as it is freed, and it is freed before the file it was initialized on is
// closed.
void WinUsbHandle::release() {
  if (iface_ != 0) platform::winusb_free(std::exchange(iface_, 0));
  if (platform::is_valid(file_)) platform::close_handle(file_);  // a failed close is ignored
  file_ = 0;
}

// Afterwards is_open() reports false.
void close_device_interface(WinUsbHandle& handle) { handle.release(); }

std::string win32_error_text(std::uint32_t code) { return fmt::format("WIN32_ERROR({})", code); }

// E.g. 2 gives 0x80070002 and 0x12345 gives 0x80072345, only the low 16 bits being kept; the
// signed cast makes every code with the top bit set count as at most zero.
std::uint32_t hresult_from_win32(std::uint32_t code) {
  // Zero and codes that already read as a failure HRESULT (top bit set, as
  // SetupAPI's 0xE000xxxx) pass through; the rest go into FACILITY_WIN32.
  if (static_cast<std::int32_t>(code) <= 0) return code;
  return (code & 0xFFFF) | 0x80070000u;
}

// The system text is looked up for the HRESULT, not the raw code, and its trailing white space is
// cut before the hex is appended.
std::string hresult_text(std::uint32_t win32_code) {
  const std::uint32_t hr = hresult_from_win32(win32_code);
  std::string message;
  if (auto m = platform::system_message(hr)) message = trim_end(utf16_to_utf8(*m));
  if (message.empty()) return fmt::format("0x{:08X}", hr);
  return fmt::format("{} (0x{:08X})", message, hr);
}

// The product is taken in 64 bits: 5000000 s is 5000000000 ms, clamped to 4294967295; 0 s gives 1
// ms.
std::uint32_t timeout_ms_from_seconds(std::uint32_t seconds) {
  const std::uint64_t ms = std::uint64_t{seconds} * 1000;
  if (ms == 0) return 1;
  return ms > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                        : static_cast<std::uint32_t>(ms);
}

// 999 microseconds truncate to 0 ms and, like any negative duration, become 1 ms.
std::uint32_t timeout_ms_from_duration(std::chrono::nanoseconds d) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();  // rounds toward zero
  if (ms <= 0) return 1;
  return ms > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                        : static_cast<std::uint32_t>(ms);
}

// Fails without a WinUSB path. The file is opened for reading and writing with overlapped I/O, and
// closed again when WinUSB initialization fails, so a failure leaves nothing open.
Result<WinUsbHandle> open_device_interface(const UsbDevice& device) {
  if (!device.winusb_path)
    return fail("Cannot open device {:04X}:{:04X} — no WinUSB interface path. Device has a class driver. Use Zadig "
                "to install WinUSB for direct access.",
                device.vid, device.pid);
  const platform::Handle file =
      platform::create_file(utf8_to_utf16(*device.winusb_path), platform::kGenericRead | platform::kGenericWrite,
                            platform::kFileShareRead | platform::kFileShareWrite, platform::kOpenExisting,
                            platform::kFileAttributeNormal | platform::kFileFlagOverlapped);
  if (!platform::is_valid(file))
    return fail("Cannot open '{}' — WinUSB driver not installed (use Zadig)", *device.winusb_path);
  platform::WinUsbInterface iface = 0;
  if (!platform::winusb_initialize(file, iface)) {
    const std::uint32_t code = platform::last_error();  // read before CloseHandle can change it
    platform::close_handle(file);
    return fail("WinUsb_Initialize failed: {} — device may not have WinUSB driver", hresult_text(code));
  }
  return WinUsbHandle(file, iface);
}

namespace {

// The time-out goes over as four little-endian bytes; the policy call's result is not checked, and
// the transfer goes ahead either way.
void set_timeout(const WinUsbHandle& h, std::uint8_t pipe, std::uint32_t ms) {
  const std::uint8_t value[4] = {static_cast<std::uint8_t>(ms), static_cast<std::uint8_t>(ms >> 8),
                                 static_cast<std::uint8_t>(ms >> 16), static_cast<std::uint8_t>(ms >> 24)};
  platform::winusb_set_pipe_policy(h.interface_handle(), pipe, platform::kPipeTransferTimeout, value);
}

}  // namespace

Result<Bytes> control_transfer(const WinUsbHandle& handle, std::uint8_t bmRequestType, std::uint8_t bRequest,
                               std::uint16_t wValue, std::uint16_t wIndex, std::uint16_t wLength,
                               std::uint32_t timeout_s) {
  // Pipe 0 is the default control pipe.
  set_timeout(handle, 0, timeout_ms_from_seconds(timeout_s));
  Bytes buffer(wLength, 0);
  std::uint32_t transferred = 0;
  const platform::SetupPacket setup{bmRequestType, bRequest, wValue, wIndex, wLength};
  if (!platform::winusb_control_transfer(handle.interface_handle(), setup, buffer, transferred))
    return fail("Control IN failed: {}", win32_error_text(platform::last_error()));
  buffer.resize(std::min<std::size_t>(wLength, transferred));
  return buffer;
}

Result<Bytes> read_pipe(const WinUsbHandle& handle, std::uint8_t endpoint, std::size_t length,
                        std::chrono::nanoseconds timeout) {
  // A length above kMaxReadLength is refused before any buffer is allocated, reported as an
  // invalid-parameter error.
  if (length > kMaxReadLength)
    return fail("ReadPipe EP 0x{:02X} failed: {}", endpoint, win32_error_text(platform::kErrorInvalidParameter));
  set_timeout(handle, endpoint, timeout_ms_from_duration(timeout));
  Bytes buffer(length, 0);
  std::uint32_t transferred = 0;
  if (!platform::winusb_read_pipe(handle.interface_handle(), endpoint, buffer, transferred))
    return fail("ReadPipe EP 0x{:02X} failed: {}", endpoint, win32_error_text(platform::last_error()));
  buffer.resize(std::min<std::size_t>(length, transferred));
  return buffer;
}

Result<std::uint32_t> write_pipe(const WinUsbHandle& handle, std::uint8_t endpoint,
                                 std::span<const std::uint8_t> data, std::uint32_t timeout_s) {
  // Larger data could not be counted by the 32-bit transferred count.
  if (data.size() > std::numeric_limits<std::uint32_t>::max())
    return fail("WritePipe EP 0x{:02X} failed: {}", endpoint, win32_error_text(platform::kErrorInvalidParameter));
  set_timeout(handle, endpoint, timeout_ms_from_seconds(timeout_s));
  std::uint32_t transferred = 0;
  if (!platform::winusb_write_pipe(handle.interface_handle(), endpoint, data, transferred))
    return fail("WritePipe EP 0x{:02X} failed: {}", endpoint, win32_error_text(platform::last_error()));
  // A driver's count above what was handed over is no count of ours.
  return std::min<std::uint32_t>(transferred, static_cast<std::uint32_t>(data.size()));
}

// E.g. 0x1234 and 0x00AB give "Device 1234:00AB not found".
Error device_not_found_error(std::uint16_t vid, std::uint16_t pid) {
  return Error{fmt::format("Device {:04X}:{:04X} not found", vid, pid)};
}

}  // namespace varnokt
