#pragma once
// Zadig, the outside tool that binds WinUSB to a device: where it is, and
// starting it or its download page from the Zadig tab (UI thread).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/shared_log.h"

namespace varnokt {

// The tool's home page. No blank, double quote or character the command
// interpreter treats specially: it goes through "cmd /c start" as it is.
inline constexpr std::string_view kZadigDownloadPage = "https://zadig.akeo.ie/";

// The fixed places, in search order; the last is the current user's
// Downloads folder, when the system can name it.
std::vector<std::string> zadig_search_paths();

// The first fixed place that holds the file, else the first line of
// `where zadig.exe` (run in the system folder, so our current folder is not
// searched) that names an existing file.
std::optional<std::string> find_zadig();

// Opened the way Explorer opens it, so that its elevation prompt shows.
// Logs "Launching Zadig: {}" first, and "Cannot start Zadig: {}" when the
// start fails or the prompt is declined.
void launch_zadig(const LogSink& sink, const std::string& path);

// "cmd /c start" with the home page; a start failure gives one line.
void open_zadig_download_page(const LogSink& sink);

}  // namespace varnokt
