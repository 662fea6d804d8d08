// Placeholder until the simulated machine lands.
#include "platform/platform.h"
#include <thread>
namespace varnokt::platform {
std::uint32_t last_error() { return 0; }
std::vector<std::u16string> device_interface_paths(const Guid&) { return {}; }
Handle create_file(const std::u16string&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { return kInvalidHandle; }
bool close_handle(Handle) { return false; }
bool device_io_control(Handle, std::uint32_t, std::span<const std::uint8_t>, std::span<std::uint8_t>, std::uint32_t&) { return false; }
bool winusb_initialize(Handle, WinUsbInterface&) { return false; }
bool winusb_free(WinUsbInterface) { return false; }
bool winusb_set_pipe_policy(WinUsbInterface, std::uint8_t, std::uint32_t, std::span<const std::uint8_t>) { return false; }
bool winusb_control_transfer(WinUsbInterface, const SetupPacket&, std::span<std::uint8_t>, std::uint32_t&) { return false; }
bool winusb_read_pipe(WinUsbInterface, std::uint8_t, std::span<std::uint8_t>, std::uint32_t&) { return false; }
bool winusb_write_pipe(WinUsbInterface, std::uint8_t, std::span<const std::uint8_t>, std::uint32_t&) { return false; }
std::optional<std::u16string> system_message(std::uint32_t) { return std::nullopt; }
RunResult run_captured(const std::u16string&, const std::u16string&, std::uint32_t) { return {std::nullopt, {2}}; }
std::uint32_t start_detached(const std::u16string&, const std::u16string&) { return 2; }
std::u16string system_directory() { return u"C:\\Windows\\System32"; }
std::filesystem::path temp_dir() { return std::filesystem::temp_directory_path(); }
bool write_file(const std::filesystem::path&, std::span<const std::uint8_t>) { return false; }
bool delete_file(const std::filesystem::path&) { return false; }
bool create_directory(const std::filesystem::path&) { return false; }
bool remove_directory(const std::filesystem::path&) { return false; }
std::uint32_t process_id() { return 1; }
void sleep_for(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }
std::chrono::steady_clock::time_point monotonic_now() { return std::chrono::steady_clock::now(); }
std::chrono::system_clock::time_point wall_now() { return std::chrono::system_clock::now(); }
}  // namespace varnokt::platform
