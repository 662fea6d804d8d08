#pragma once
// The one seam between Varnokt and the operating system. Everything here is
// at the level of the Windows calls themselves: callers build and parse every
// request buffer. Two implementations exist, one linked per build: win32/
// (the real calls) and sim/ (a simulated machine for Linux and the tests).

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varnokt::platform {

// An opaque kernel handle. 0 and kInvalidHandle are never valid.
using Handle = std::uintptr_t;
inline constexpr Handle kInvalidHandle = ~Handle{0};
inline bool is_valid(Handle h) { return h != 0 && h != kInvalidHandle; }

struct Guid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
  friend bool operator==(const Guid&, const Guid&) = default;
};

inline constexpr Guid kGuidUsbDevice{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
inline constexpr Guid kGuidUsbHostController{0x3ABF6F2D, 0x71C4, 0x462A, {0x8A, 0x92, 0x1E, 0x68, 0x61, 0xE6, 0xAF, 0x27}};

// Windows constants the callers pass through unchanged.
inline constexpr std::uint32_t kGenericRead = 0x80000000;
inline constexpr std::uint32_t kGenericWrite = 0x40000000;
inline constexpr std::uint32_t kFileShareRead = 0x1;
inline constexpr std::uint32_t kFileShareWrite = 0x2;
inline constexpr std::uint32_t kOpenExisting = 3;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;
inline constexpr std::uint32_t kFileFlagOverlapped = 0x40000000;
inline constexpr std::uint32_t kCreateNoWindow = 0x08000000;

// The USB hub driver's control codes. The first two share one code and
// differ by the device they are sent to (host controller or hub).
inline constexpr std::uint32_t kIoctlGetRootHubName = 0x220408;
inline constexpr std::uint32_t kIoctlGetNodeInformation = 0x220408;
inline constexpr std::uint32_t kIoctlGetNodeConnectionInformationEx = 0x220448;
inline constexpr std::uint32_t kIoctlGetNodeConnectionName = 0x220414;
inline constexpr std::uint32_t kIoctlGetDescriptorFromNodeConnection = 0x220410;

// Win32 error codes the program and the simulated machine share.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorSharingViolation = 32;
inline constexpr std::uint32_t kErrorFileExists = 80;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorSemTimeout = 121;
inline constexpr std::uint32_t kErrorBadCommand = 22;
inline constexpr std::uint32_t kErrorNotSupported = 50;

// The calling thread's last error (GetLastError).
std::uint32_t last_error();

// --- SetupAPI ---------------------------------------------------------------
// DevicePath of every present interface of the class, in SetupAPI order, each
// read up to its zero unit. Empty when the list cannot be made.
std::vector<std::u16string> device_interface_paths(const Guid& interface_class);

// --- Files and device control -------------------------------------------------
// CreateFileW(path, access, share, no security, disposition, flags, no
// template). The path carries no closing zero; the implementation adds it.
Handle create_file(const std::u16string& path, std::uint32_t access, std::uint32_t share,
                   std::uint32_t disposition, std::uint32_t flags_and_attributes);
bool close_handle(Handle h);

// DeviceIoControl without OVERLAPPED. `in` and `out` may be the same memory:
// the input is consumed before the output is written. `returned` receives the
// byte count written to `out`.
bool device_io_control(Handle h, std::uint32_t code, std::span<const std::uint8_t> in,
                       std::span<std::uint8_t> out, std::uint32_t& returned);

// --- WinUSB ------------------------------------------------------------------
using WinUsbInterface = std::uintptr_t;

struct SetupPacket {
  std::uint8_t request_type;
  std::uint8_t request;
  std::uint16_t value;
  std::uint16_t index;
  std::uint16_t length;
};

inline constexpr std::uint32_t kPipeTransferTimeout = 3;

bool winusb_initialize(Handle device_file, WinUsbInterface& out);
bool winusb_free(WinUsbInterface iface);
bool winusb_set_pipe_policy(WinUsbInterface iface, std::uint8_t pipe, std::uint32_t policy,
                            std::span<const std::uint8_t> value);
// `buffer` may be empty (no data stage buffer is passed then).
bool winusb_control_transfer(WinUsbInterface iface, const SetupPacket& setup,
                             std::span<std::uint8_t> buffer, std::uint32_t& transferred);
bool winusb_read_pipe(WinUsbInterface iface, std::uint8_t pipe, std::span<std::uint8_t> buffer,
                      std::uint32_t& transferred);
bool winusb_write_pipe(WinUsbInterface iface, std::uint8_t pipe, std::span<const std::uint8_t> buffer,
                       std::uint32_t& transferred);

// FormatMessageW text of a message id (a Win32 code or an HRESULT), as the
// system gives it (trailing line break included); nothing when unknown.
std::optional<std::u16string> system_message(std::uint32_t id);

// --- Child processes -----------------------------------------------------------
struct CapturedOutput {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> err;
  std::uint32_t exit_code = 0;  // GetExitCodeProcess once the child has ended
};

struct StartFailure {
  std::uint32_t code;  // Win32 error code of the failed start or collection
};

struct RunResult {
  std::optional<CapturedOutput> output;  // absent when the start failed
  StartFailure failure{0};
};

// CreateProcessW(program, command_line, ...): standard input empty, both
// outputs captured through pipes and drained together, only the child's own
// pipe ends inherited; waits until the child ends. `program` is a full path;
// `command_line` is the complete Windows command line (argv[0] included).
RunResult run_captured(const std::u16string& program, const std::u16string& command_line,
                       std::uint32_t creation_flags);

// Starts a program without waiting and without creation flags. Returns the
// Win32 error code of a failed start, or 0.
std::uint32_t start_detached(const std::u16string& program, const std::u16string& command_line);

// The system folder (GetSystemDirectoryW), without a trailing separator.
std::u16string system_directory();

// --- Starting and finding the outside tools ---------------------------------------
inline constexpr std::uint32_t kErrorElevationRequired = 740;
inline constexpr std::uint32_t kErrorCancelled = 1223;  // the consent prompt was declined

// run_captured with the child's current folder set; empty keeps ours.
RunResult run_captured_in(const std::u16string& program, const std::u16string& command_line,
                          std::uint32_t creation_flags, const std::u16string& working_folder);
// Whether the path names an existing file (a folder does not count).
bool file_exists(const std::u16string& path);
// Opens a file the way the shell does (ShellExecuteExW "open", COM set up on
// the calling thread first), so that a program that asks for elevation gets
// its consent prompt. Does not wait. The Win32 error code of a failure, or 0.
std::uint32_t shell_open(const std::u16string& file, const std::u16string& parameters);
// An opaque top-level window (HWND); 0 is none.
using WindowHandle = std::uintptr_t;
// The window that shell_open's prompts belong to: with one, a consent
// prompt comes to the front; without, it only flashes on the task bar. The
// runner sets its window once it exists and 0 before it goes; shell_open
// reads it at each call, from any thread.
void set_owner_window(WindowHandle window);
// The current user's Downloads folder (the known-folder query), without a
// trailing separator; nothing when the system cannot say.
std::optional<std::u16string> downloads_folder();

// --- Files, folders, time ----------------------------------------------------------
std::filesystem::path temp_dir();

// The whole file (CreateFileW for reading, others may read and rename it
// meanwhile; ReadFile to its end), or the Win32 error code. A file too large
// to hold fails with ERROR_NOT_ENOUGH_MEMORY.
std::expected<std::vector<std::uint8_t>, std::uint32_t> read_file(const std::u16string& path);
// A new file (CREATE_NEW) holding exactly `bytes`, flushed to the disk and
// closed. On failure last_error() says why; a file made before the failure
// is left for the caller to delete.
bool write_new_file(const std::u16string& path, std::span<const std::uint8_t> bytes);
// MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
bool move_file_replacing(const std::u16string& from, const std::u16string& to);
bool delete_file(const std::u16string& path);
// Creates one new folder; false when it exists already or cannot be made.
bool create_directory(const std::filesystem::path& path);
bool remove_directory(const std::filesystem::path& path);
std::uint32_t process_id();

void sleep_for(std::chrono::milliseconds d);
std::chrono::steady_clock::time_point monotonic_now();
std::chrono::system_clock::time_point wall_now();

// After a large number of small blocks was freed at once (a Load replacing a
// long session): settles the allocator's books now. glibc merges such blocks
// lazily, on a later large request, which would then stall a frame; the
// Windows heap merges them as they are freed, so there it does nothing.
void settle_freed_memory();

}  // namespace varnokt::platform
