#include "system/powershell_file.h"

#include <atomic>
#include <filesystem>

#include "platform/platform.h"
#include "support/text.h"
#include "system/files.h"

namespace varnokt {
namespace {

// A stale folder of an earlier process with the same id is stepped over.
constexpr int kFolderAttempts = 16;

std::filesystem::path make_private_folder() {
  static std::atomic<std::uint64_t> counter{0};
  const std::filesystem::path temp = platform::temp_dir();
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    auto folder = temp / fmt::format("varnokt-{}-{}", platform::process_id(), counter.fetch_add(1));
    if (platform::create_directory(folder)) return folder;
  }
  return {};
}

// The path as a command-line argument; a path that is not valid Unicode
// becomes an empty argument.
std::u16string path_argument(const std::filesystem::path& p) {
#ifdef _WIN32
  const std::wstring& native = p.native();
  std::u16string units;
  for (wchar_t c : native) units.push_back(static_cast<char16_t>(c));
  return utf8_to_utf16(utf16_to_utf8(units)) == units ? units : std::u16string{};
#else
  const std::string& native = p.native();
  return utf8_lossy(native) == native ? utf8_to_utf16(native) : std::u16string{};
#endif
}

}  // namespace

Result<ProcessOutput> run_powershell_file(std::string_view file_name, std::string_view script) {
  const std::filesystem::path folder = make_private_folder();
  if (folder.empty()) return fail("{}", os_error_text(platform::last_error()));
  const std::u16string file = path_argument(folder / file_name);

  auto result = [&]() -> Result<ProcessOutput> {
    if (auto written = write_file_safely(file, text_bytes(script)); !written) return std::unexpected(written.error());
    return run_system_program(SystemProgram::PowerShell,
                              {u"-NoProfile", u"-NonInteractive", u"-ExecutionPolicy", u"Bypass", u"-File", file});
  }();
  // A failed clean-up changes nothing for the caller.
  platform::delete_file(file);
  platform::remove_directory(folder);
  return result;
}

}  // namespace varnokt
