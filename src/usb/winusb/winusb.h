#pragma once
// Opening one enumerated device through WinUSB, and the control, IN and OUT
// transfers the tools make on it. Every operation is synchronous.

#include <chrono>
#include <cstdint>
#include <span>

#include "platform/platform.h"
#include "support/error.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// An open device: the file handle and the WinUSB interface handle on it.
// Released WinUSB first, then the file, when it goes out of scope.
class WinUsbHandle {
 public:
  WinUsbHandle() = default;
  WinUsbHandle(platform::Handle file, platform::WinUsbInterface iface) : file_(file), iface_(iface) {}
  WinUsbHandle(WinUsbHandle&& other) noexcept;
  WinUsbHandle& operator=(WinUsbHandle&& other) noexcept;
  WinUsbHandle(const WinUsbHandle&) = delete;
  WinUsbHandle& operator=(const WinUsbHandle&) = delete;
  ~WinUsbHandle();

  platform::Handle file() const { return file_; }
  platform::WinUsbInterface interface_handle() const { return iface_; }
  bool is_open() const { return iface_ != 0; }
  void release();

 private:
  platform::Handle file_ = 0;
  platform::WinUsbInterface iface_ = 0;
};

// The largest IN transfer a caller may ask for; more is refused unallocated.
inline constexpr std::size_t kMaxReadLength = 16u * 1024 * 1024;

Result<WinUsbHandle> open_device_interface(const UsbDevice& device);
void close_device_interface(WinUsbHandle& handle);

// Returns the first min(wLength, transferred) bytes of the data stage. An OUT
// request sends wLength zero bytes.
Result<Bytes> control_transfer(const WinUsbHandle& handle, std::uint8_t bmRequestType, std::uint8_t bRequest,
                               std::uint16_t wValue, std::uint16_t wIndex, std::uint16_t wLength,
                               std::uint32_t timeout_s);
Result<Bytes> read_pipe(const WinUsbHandle& handle, std::uint8_t endpoint, std::size_t length,
                        std::chrono::nanoseconds timeout);
// The count written, never more than the data handed over.
Result<std::uint32_t> write_pipe(const WinUsbHandle& handle, std::uint8_t endpoint, std::span<const std::uint8_t> data,
                                 std::uint32_t timeout_s);

Error device_not_found_error(std::uint16_t vid, std::uint16_t pid);

// Pipe time-outs in milliseconds; never 0, which would mean "wait for ever".
std::uint32_t timeout_ms_from_seconds(std::uint32_t seconds);
std::uint32_t timeout_ms_from_duration(std::chrono::nanoseconds d);

// "WIN32_ERROR({})" with the code in decimal.
std::string win32_error_text(std::uint32_t code);
// HRESULT_FROM_WIN32: zero and codes with the top bit set stay as they are,
// others become 0x8007xxxx from their low 16 bits.
std::uint32_t hresult_from_win32(std::uint32_t code);
// The system's text of hresult_from_win32(code), trailing white space cut,
// then " (0x{:08X})"; only the hex when the system has no text.
std::string hresult_text(std::uint32_t win32_code);

}  // namespace varnokt
