/*
 * Builds Windows command lines and runs programs from the system folder with their output
 * captured. run_system_program takes the full path from system_program_path and joins it with the
 * arguments through join_command_line, which quotes each argument with quote_argument. A failed
 * start becomes text from os_error_text.
 */
#include "system/command_line.h"

#include "support/text.h"

namespace varnokt {

std::u16string quote_argument(std::u16string_view arg) {
  // An empty argument is quoted so it still counts as one argument, and a blank or tab inside one
  // would otherwise split it in two.
  const bool quote = arg.empty() || arg.find_first_of(u" \t") != std::u16string_view::npos;
  std::u16string out;
  if (quote) out.push_back(u'"');
  std::size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Example: for a\"b the one pending backslash becomes three, so the output is a\\\"b; two
    // backslashes escape each other and the third escapes the quote.
    if (c == u'"') backslashes = backslashes * 2 + 1;  // double them, and escape the quote
    // Backslashes that are not followed by a quote are written back unchanged, since only before a
    // quote do they escape anything.
    out.append(backslashes, u'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Backslashes before the closing quote are doubled so it stays a quote.
  out.append(quote ? backslashes * 2 : backslashes, u'\\');
  if (quote) out.push_back(u'"');
  return out;
}

std::u16string join_command_line(std::u16string_view program_path, const std::vector<std::u16string>& args) {
  // argv[0] is always quoted: "C:\Program Files\..." must not split.
  std::u16string line = u"\"";
  line += program_path;
  line += u'"';
  for (const auto& a : args) {
    line += u' ';
    line += quote_argument(a);
  }
  return line;
}

std::u16string system_program_path(SystemProgram p) {
  std::u16string path = platform::system_directory();
  switch (p) {
    case SystemProgram::PowerShell: return path + u"\\WindowsPowerShell\\v1.0\\powershell.exe";
    case SystemProgram::PnpUtil: return path + u"\\pnputil.exe";
    case SystemProgram::Where: return path + u"\\where.exe";
    case SystemProgram::Cmd: return path + u"\\cmd.exe";
  }
  // Only a value outside the enum's four names reaches here, and it gets the bare folder.
  return path;
}

std::string os_error_text(std::uint32_t code) {
  std::string text;
  if (auto msg = platform::system_message(code)) text = trim(utf16_to_utf8(*msg));
  // An unknown code, or a message that trims to nothing, still gives readable text with the code
  // in it.
  if (text.empty()) text = fmt::format("Unknown error {}", code);
  return fmt::format("{} (os error {})", text, code);
}

Result<ProcessOutput> run_system_program(SystemProgram p, const std::vector<std::u16string>& args,
                                         std::uint32_t creation_flags, const std::u16string& working_folder) {
  const std::u16string program = system_program_path(p);
  auto run = platform::run_captured_in(program, join_command_line(program, args), creation_flags, working_folder);
  if (!run.output) {
    const auto code = run.failure.code;
    if (code == platform::kErrorFileNotFound || code == platform::kErrorPathNotFound)
      return fail("program not found");
    return fail("{}", os_error_text(code));
  }
  return ProcessOutput{std::move(run.output->out), run.output->exit_code};
}

}  // namespace varnokt
