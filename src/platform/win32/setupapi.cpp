// Device interface lists through SetupAPI.

#include "platform/win32/win32_api.h"
#include "support/text.h"

#include <setupapi.h>  // after <windows.h>, which it relies on

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace varnokt::platform {

namespace {

// The record sizes SetupAPI checks in cbSize are those of 64-bit Windows.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 32);
static_assert(sizeof(SP_DEVINFO_DATA) == 32);
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == 8);
constexpr std::size_t kDevicePathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);

GUID to_native(const Guid& g) {
  GUID n{};
  n.Data1 = g.data1;
  n.Data2 = g.data2;
  n.Data3 = g.data3;
  std::memcpy(n.Data4, g.data4, sizeof n.Data4);
  return n;
}

class DeviceInfoList {
 public:
  explicit DeviceInfoList(HDEVINFO set) : set_(set) {}
  DeviceInfoList(const DeviceInfoList&) = delete;
  DeviceInfoList& operator=(const DeviceInfoList&) = delete;
  ~DeviceInfoList() {
    if (valid()) SetupDiDestroyDeviceInfoList(set_);
  }
  bool valid() const { return set_ != INVALID_HANDLE_VALUE; }
  HDEVINFO get() const { return set_; }

 private:
  HDEVINFO set_;
};

// The DevicePath of one interface, read up to its zero unit and never past
// the bytes SetupAPI said the detail record needs.
std::optional<std::u16string> device_path(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& iface) {
  DWORD required = 0;
  SetupDiGetDeviceInterfaceDetailW(set, &iface, nullptr, 0, &required, nullptr);
  if (required <= kDevicePathOffset) return std::nullopt;

  // Whole 8-byte units keep the record aligned as the structure wants.
  std::vector<std::uint64_t> storage((required + 7) / 8, 0);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  SP_DEVINFO_DATA info{};
  info.cbSize = sizeof(SP_DEVINFO_DATA);
  if (!SetupDiGetDeviceInterfaceDetailW(set, &iface, detail, required, nullptr, &info)) return std::nullopt;

  const std::span<const std::uint8_t> record(reinterpret_cast<const std::uint8_t*>(storage.data()), required);
  const auto path_bytes = record.subspan(kDevicePathOffset);
  return read_zero_ended_utf16le(path_bytes, path_bytes.size() / 2);
}

}  // namespace

std::vector<std::u16string> device_interface_paths(const Guid& interface_class) {
  const GUID guid = to_native(interface_class);
  DeviceInfoList set(SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  std::vector<std::u16string> paths;
  if (!set.valid()) return paths;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof(SP_DEVICE_INTERFACE_DATA);
    if (!SetupDiEnumDeviceInterfaces(set.get(), nullptr, &guid, index, &iface)) break;
    if (auto path = device_path(set.get(), iface)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace varnokt::platform
