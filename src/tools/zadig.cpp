/*
 * Finds, starts and fetches Zadig. find_zadig tries zadig_search_paths in order, then falls back
 * on `where zadig.exe`, run without a window in the system directory. From that output it takes
 * the first trimmed line that names an existing file. launch_zadig opens the file through
 * platform::shell_open. open_zadig_download_page starts cmd detached. In both, a nonzero code
 * becomes one log line through os_error_text.
 */
#include "tools/zadig.h"

#include <fmt/format.h>

#include "platform/platform.h"
#include "support/text.h"
#include "system/command_line.h"

namespace varnokt {

std::vector<std::string> zadig_search_paths() {
  std::vector<std::string> paths{"C:\\Tools\\zadig.exe", "C:\\zadig.exe", "C:\\Program Files\\Zadig\\zadig.exe"};
  // The Downloads entry is added only when the platform names that folder. It is converted from
  // UTF-16 and put last.
  if (auto downloads = platform::downloads_folder()) paths.push_back(utf16_to_utf8(*downloads) + "\\zadig.exe");
  return paths;
}

std::optional<std::string> find_zadig() {
  for (const std::string& path : zadig_search_paths())
    if (platform::file_exists(utf8_to_utf16(path))) return path;
  const auto where = run_system_program(SystemProgram::Where, {u"zadig.exe"}, platform::kCreateNoWindow,
                                        platform::system_directory());
  // Only a failure to start ends the search here. Otherwise only where's output is read, and a
  // search with no match leaves no line naming a file.
  if (!where) return std::nullopt;
  const std::string out = utf8_lossy(where->out);
  for (std::string_view line : split_lines(out)) {
    // Trimming removes the CR of each CRLF line and skips blank lines.
    std::string path = trim(line);
    if (!path.empty() && platform::file_exists(utf8_to_utf16(path))) return path;
  }
  return std::nullopt;
}

void launch_zadig(const LogSink& sink, const std::string& path) {
  sink(fmt::format("Launching Zadig: {}", path));
  if (const std::uint32_t code = platform::shell_open(utf8_to_utf16(path), {}); code != 0)
    sink(fmt::format("Cannot start Zadig: {}", os_error_text(code)));
}

void open_zadig_download_page(const LogSink& sink) {
  const std::u16string cmd = system_program_path(SystemProgram::Cmd);
  // Builds "cmd /c start" followed by the page as one command line. The page is passed unquoted.
  const std::u16string line = join_command_line(cmd, {u"/c", u"start", utf8_to_utf16(kZadigDownloadPage)});
  if (const std::uint32_t code = platform::start_detached(cmd, line); code != 0)
    sink(fmt::format("Cannot open the download page: {}", os_error_text(code)));
}

}  // namespace varnokt
