#pragma once
// Starting the system's programs: the Windows command-line quoting and the
// full paths under the system folder (a bare program name would let a file
// in the current folder stand in for it).

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/error.h"

namespace varnokt {

// Joins arguments into one Windows command line: an argument that is empty or
// holds a blank or a tab is quoted; a double quote becomes \" and the
// backslashes before a double quote (or the closing quote) are doubled.
std::u16string quote_argument(std::u16string_view arg);
std::u16string join_command_line(std::u16string_view program_path, const std::vector<std::u16string>& args);

enum class SystemProgram { PowerShell, PnpUtil, Where, Cmd };

// Full path of a system program: the system folder joined with its place.
std::u16string system_program_path(SystemProgram p);

// Standard output and exit code of a finished child process.
struct ProcessOutput {
  std::vector<std::uint8_t> out;
  std::uint32_t exit_code = 0;
};

// Runs a system program with CREATE_NO_WINDOW (or the given flags), empty
// standard input, both outputs captured, and waits for it; in
// `working_folder` when one is given. A failed start gives "program not
// found" when the executable is missing, else the system's message followed
// by " (os error {})".
Result<ProcessOutput> run_system_program(SystemProgram p, const std::vector<std::u16string>& args,
                                         std::uint32_t creation_flags = platform::kCreateNoWindow,
                                         const std::u16string& working_folder = {});

// The message of a failed start or file operation: the system's text, cut of
// trailing white space, and " (os error {})".
std::string os_error_text(std::uint32_t code);

}  // namespace varnokt
