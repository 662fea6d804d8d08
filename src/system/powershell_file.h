#pragma once
// Running one of the program's fixed scripts from a temporary file.

#include <string_view>

#include "support/error.h"
#include "system/command_line.h"

namespace varnokt {

// Writes `script` as `file_name` into a new folder of its own under the temp
// folder, so that runs on several threads at once never share a file, runs
// it with -NoProfile -NonInteractive -ExecutionPolicy Bypass -File, and then
// deletes the file and the folder, whatever happened. Fails when the folder
// or the file cannot be made or PowerShell cannot be started.
Result<ProcessOutput> run_powershell_file(std::string_view file_name, std::string_view script);

}  // namespace varnokt
