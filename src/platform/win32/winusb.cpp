// WinUSB calls, all synchronous: no OVERLAPPED is passed, although the
// device file is opened for overlapped use as WinUSB requires.

#include "platform/win32/win32_api.h"

#include <winusb.h>  // after <windows.h>, which it relies on

namespace varnokt::platform {

namespace {

WINUSB_INTERFACE_HANDLE to_native(WinUsbInterface iface) { return reinterpret_cast<WINUSB_INTERFACE_HANDLE>(iface); }

// WinUSB takes non-const buffers for data it only reads (policy values and
// OUT transfers).
PUCHAR read_only(std::span<const std::uint8_t> data) {
  return data.empty() ? nullptr : const_cast<PUCHAR>(data.data());
}
PUCHAR writable(std::span<std::uint8_t> data) { return data.empty() ? nullptr : data.data(); }

}  // namespace

bool winusb_initialize(Handle device_file, WinUsbInterface& out) {
  WINUSB_INTERFACE_HANDLE iface = nullptr;
  const BOOL ok = WinUsb_Initialize(win32::to_native(device_file), &iface);
  out = ok ? reinterpret_cast<WinUsbInterface>(iface) : 0;
  return ok != FALSE;
}

bool winusb_free(WinUsbInterface iface) { return WinUsb_Free(to_native(iface)) != FALSE; }

bool winusb_set_pipe_policy(WinUsbInterface iface, std::uint8_t pipe, std::uint32_t policy,
                            std::span<const std::uint8_t> value) {
  if (!win32::fits_dword(value)) return false;
  return WinUsb_SetPipePolicy(to_native(iface), pipe, policy, static_cast<ULONG>(value.size()), read_only(value)) !=
         FALSE;
}

bool winusb_control_transfer(WinUsbInterface iface, const SetupPacket& setup, std::span<std::uint8_t> buffer,
                             std::uint32_t& transferred) {
  transferred = 0;
  if (!win32::fits_dword(buffer)) return false;
  WINUSB_SETUP_PACKET packet{};
  packet.RequestType = setup.request_type;
  packet.Request = setup.request;
  packet.Value = setup.value;
  packet.Index = setup.index;
  packet.Length = setup.length;
  ULONG got = 0;
  const BOOL ok = WinUsb_ControlTransfer(to_native(iface), packet, writable(buffer), static_cast<ULONG>(buffer.size()),
                                         &got, nullptr);
  transferred = got;
  return ok != FALSE;
}

bool winusb_read_pipe(WinUsbInterface iface, std::uint8_t pipe, std::span<std::uint8_t> buffer,
                      std::uint32_t& transferred) {
  transferred = 0;
  if (!win32::fits_dword(buffer)) return false;
  ULONG got = 0;
  const BOOL ok =
      WinUsb_ReadPipe(to_native(iface), pipe, writable(buffer), static_cast<ULONG>(buffer.size()), &got, nullptr);
  transferred = got;
  return ok != FALSE;
}

bool winusb_write_pipe(WinUsbInterface iface, std::uint8_t pipe, std::span<const std::uint8_t> buffer,
                       std::uint32_t& transferred) {
  transferred = 0;
  if (!win32::fits_dword(buffer)) return false;
  ULONG got = 0;
  const BOOL ok =
      WinUsb_WritePipe(to_native(iface), pipe, read_only(buffer), static_cast<ULONG>(buffer.size()), &got, nullptr);
  transferred = got;
  return ok != FALSE;
}

}  // namespace varnokt::platform
