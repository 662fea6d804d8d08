// Stand-in for the system programs the program starts. It recognises each
// of the program's fixed scripts by its exact text (keeping its own copy, so
// that a typo in the program shows) and answers from the machine's state in
// Windows PowerShell's shape: CRLF lines and ConvertTo-Json escaping.
#include <array>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/sim/machine_impl.h"
#include "support/text.h"

namespace varnokt::sim {
namespace {

// The copies are leaked on purpose, as the machine is: a detached thread (the
// hot-plug monitor, a job) may still compare a script with them during exit.
const std::string& kEnumerationScript = *new const std::string(
    "\n"
    "$devices = Get-PnpDevice -PresentOnly | Where-Object {\n"
    "    $_.InstanceId -like 'USB\\VID_*&PID_*\\*' -or\n"
    "    $_.InstanceId -like 'USB\\VID_*&PID_*'\n"
    "} | Select-Object FriendlyName, InstanceId, Class, Status | ConvertTo-Json -Compress\n"
    "Write-Output $devices\n");

// Unlike the other two copies, this one holds two "{:04X}" slots and arrives through -Command, so
// it is recognised by match_template rather than by plain equality; its vid and pid come back as
// the two slot values.
const std::string& kPowerStatusScript = *new const std::string(
    "$dev = Get-PnpDevice -PresentOnly | Where-Object { $_.HardwareId -match 'VID_{:04X}.*PID_{:04X}' } | "
    "Select-Object -First 1\n"
    "if ($dev) {\n"
    "    Write-Output \"STATUS=$($dev.Status)\"\n"
    "    $path = \"HKLM:\\SYSTEM\\CurrentControlSet\\Enum\\$($dev.InstanceId)\\Device Parameters\"\n"
    "    $val = (Get-ItemProperty -LiteralPath $path -Name 'SelectiveSuspendEnabled' -ErrorAction "
    "SilentlyContinue).SelectiveSuspendEnabled\n"
    "    if ($null -ne $val) { Write-Output \"SELSUSP=$val\" } else { Write-Output \"SELSUSP=not set\" }\n"
    "} else { Write-Output \"STATUS=not found\" }");

// Arrives through -File and is compared with the whole file's text, so the file must hold these
// exact bytes, leading newline and LF endings included.
const std::string& kWmiScript = *new const std::string(
    "\n"
    "Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB*' } |\n"
    "    Select-Object FriendlyName, Status, InstanceId |\n"
    "    Format-Table -AutoSize | Out-String\n");

}  // namespace

// A device's entries follow its state; a disabled one shows Error.
std::string live_status(const PnpRecord& r) {
  // An entry no hub reaches keeps the status recorded in it; an owned entry is read from its
  // device at each call, so disabling the device shows at once.
  if (!r.owner) return r.entry.status;
  return r.owner->disabled ? "Error" : r.owner->status;
}

// Matches a script against a template whose "{:04X}" slots each stand for
// four upper-case hex digits; gives the slot values.
std::optional<std::vector<std::uint16_t>> match_template(std::string_view script, std::string_view tmpl) {
  // Walks the template and the script together: literal characters must match one for one, and
  // each slot takes exactly four characters. The whole script must be used up, so a longer script
  // does not match.
  std::vector<std::uint16_t> values;
  std::size_t si = 0, ti = 0;
  constexpr std::string_view kSlot = "{:04X}";
  while (ti < tmpl.size()) {
    if (tmpl.substr(ti, kSlot.size()) == kSlot) {
      // Too few characters left to fill a slot.
      if (si + 4 > script.size()) return std::nullopt;
      std::uint16_t v = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        const char c = script[si + k];
        const bool digit = c >= '0' && c <= '9', upper = c >= 'A' && c <= 'F';
        if (!digit && !upper) return std::nullopt;
        // Only '0'-'9' and 'A'-'F' are accepted, so lower-case hex fails the match. For example
        // "1A2B" gives ((1*16+10)*16+2)*16+11 = 0x1A2B.
        v = static_cast<std::uint16_t>(v * 16 + (digit ? c - '0' : c - 'A' + 10));
      }
      values.push_back(v);
      si += 4;
      ti += kSlot.size();
      continue;
    }
    // A literal mismatch, or a script that ends before the template does.
    if (si >= script.size() || script[si] != tmpl[ti]) return std::nullopt;
    ++si;
    ++ti;
  }
  if (si != script.size()) return std::nullopt;
  return values;
}

// DEVICE_LOOKUP: the first present entry whose hardware id matches
// VID_vvvv.*PID_pppp without regard to case. Hardware ids carry the same
// VID and PID as the instance id they belong to.
const PnpRecord* lookup_device(const Machine::Impl& m, std::uint16_t vid, std::uint16_t pid) {
  // Lower-cased needles against a lower-cased id give the match without regard to case. The pid is
  // searched only after the vid, as the ".*" between them requires: "USB\VID_1A2B&PID_3C4D\SN1"
  // matches vid 0x1A2B, pid 0x3C4D. The result points into m.pnp, in list order.
  const std::string v = fmt::format("vid_{:04x}", vid), p = fmt::format("pid_{:04x}", pid);
  for (const auto& r : m.pnp) {
    const std::string id = ascii_lower(r.entry.instance_id);
    const auto at = id.find(v);
    if (at != std::string::npos && id.find(p, at + v.size()) != std::string::npos) return &r;
  }
  return nullptr;
}

namespace {

std::string power_status_answer(const Machine::Impl& m, std::uint16_t vid, std::uint16_t pid) {
  const PnpRecord* r = lookup_device(m, vid, pid);
  if (!r) return "STATUS=not found\r\n";
  // An entry no device owns has no registry value, so it reports "not set".
  const auto value = r->owner ? r->owner->selective_suspend : std::nullopt;
  return fmt::format("STATUS={}\r\nSELSUSP={}\r\n", live_status(*r), value.value_or("not set"));
}

// Format-Table -AutoSize | Out-String over the USB* entries.
std::string wmi_answer(const Machine::Impl& m) {
  // Lower-casing and then testing for "usb" does what -like 'USB*' does.
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : m.pnp)
    if (ascii_lower(r.entry.instance_id).starts_with("usb"))
      rows.push_back({r.entry.friendly_name, live_status(r), r.entry.instance_id});
  return format_table({"FriendlyName", "Status", "InstanceId"}, rows);
}

}  // namespace

std::string format_table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows) {
  // Without rows, Out-String gives nothing at all: no heading and no blank lines.
  if (rows.empty()) return {};
  std::vector<std::size_t> width(head.size());
  for (std::size_t c = 0; c < head.size(); ++c) {
    // Widths are counted in UTF-16 units, the console's count, so a non-ASCII name pads like a
    // single character. Each row needs as many cells as the heading has.
    width[c] = utf8_to_utf16(head[c]).size();
    for (const auto& row : rows) width[c] = std::max(width[c], utf8_to_utf16(row[c]).size());
  }
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      out += cells[c];
      // Each cell but the last is padded to its column's width plus one separating blank. For
      // example, with widths 4 and 6, "Name" followed by "Port" gives "Name Port"; the trailing
      // blanks are then trimmed.
      if (c + 1 < cells.size()) out += std::string(width[c] - utf8_to_utf16(cells[c]).size() + 1, ' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\r\n";
  };
  std::vector<std::string> underline;
  for (const auto& h : head) underline.push_back(std::string(utf8_to_utf16(h).size(), '-'));
  // The underline is made of dashes as long as each heading, not as long as the column.
  std::string out = "\r\n" + line(head) + line(underline);
  for (const auto& row : rows) out += line(row);
  return out + "\r\n\r\n";
}

// PowerShell's -like: * and ?, without regard to case.
bool like(std::string_view text, std::string_view pattern) {
  // Greedy matching with backtracking to the last '*' only. On a mismatch, that star takes one
  // more text character and matching starts again just after it: "abxc" against "a*c" lets the
  // star take "b", then "bx".
  const std::string t = ascii_lower(text), p = ascii_lower(pattern);
  std::size_t ti = 0, pi = 0, star = std::string::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++ti;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

namespace {

// ConvertTo-Json's string form: it writes & < > ' as \u00XX escapes.
std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '&': case '<': case '>': case '\'': out += fmt::format("\\u{:04x}", c); break;
      default:
        if (c < 0x20)
          out += fmt::format("\\u{:04x}", c);
        else
          out.push_back(ch);
    }
  }
  return out + "\"";
}

// An empty property is written as JSON null, not as "".
std::string json_nullable(const std::string& s) { return s.empty() ? "null" : json_string(s); }

Bytes to_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string enumeration_answer(const Machine::Impl& m) {
  std::vector<std::string> objects;
  for (const auto& r : m.pnp) {
    const auto& e = r.entry;
    // The same two -like filters the script applies.
    if (!like(e.instance_id, "USB\\VID_*&PID_*\\*") && !like(e.instance_id, "USB\\VID_*&PID_*")) continue;
    objects.push_back(fmt::format("{{\"FriendlyName\":{},\"InstanceId\":{},\"Class\":{},\"Status\":{}}}",
                                  json_nullable(e.friendly_name), json_string(e.instance_id),
                                  json_nullable(e.pnp_class), json_nullable(live_status(r))));
  }
  // ConvertTo-Json writes one object bare and several as an array. Write-Output of nothing prints
  // nothing, so no matches give empty output.
  if (objects.empty()) return {};
  if (objects.size() == 1) return objects[0] + "\r\n";
  return fmt::format("[{}]\r\n", fmt::join(objects, ","));
}

// The console writes non-ASCII characters in its code page.
Bytes in_console_code_page(const std::string& utf8) {
  Bytes out;
  const std::u16string units = utf8_to_utf16(utf8);
  // UTF-16 units below 0x100 are written as their own byte (U+00E9 gives 0xE9); any other unit
  // gives '?'. A surrogate pair therefore gives two '?'.
  for (char16_t u : units) out.push_back(u < 0x100 ? static_cast<std::uint8_t>(u) : std::uint8_t{'?'});
  return out;
}

std::optional<std::string> read_text_file(const std::string& path) {
  // Binary mode keeps CRLF line endings, so a script saved with them does not equal the LF-only
  // copies.
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

platform::RunResult output(Machine::Impl& m, const std::string& text) {
  // Exit code 0, nothing on standard error, and output in the console code page when latin1_output
  // is set.
  return {platform::CapturedOutput{m.latin1_output ? in_console_code_page(text) : to_bytes(text), {}}, {0}};
}

platform::RunResult silent() { return {platform::CapturedOutput{}, {0}}; }

const std::string& script_text(Script s) {
  switch (s) {
    case Script::Enumeration: return kEnumerationScript;
    case Script::PowerStatus: return kPowerStatusScript;
    case Script::Wmi: return kWmiScript;
    default: break;
  }
  // Scripts this file does not know are looked up among the tools' scripts; anything else falls
  // back to the enumeration script.
  if (const std::string* text = tool_script_text(s)) return *text;
  return kEnumerationScript;
}

std::vector<std::u16string> split_command_line(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  // argv[0] ends at the first blank outside quotes; backslashes are literal there.
  {
    std::u16string a;
    bool quoted = false;
    // While quoted, blanks stay in argv[0]; each quote only toggles that state and is dropped.
    while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      if (line[i] == u'"')
        quoted = !quoted;
      else
        a.push_back(line[i]);
      ++i;
    }
    // An empty line still gives one empty argv[0].
    args.push_back(a);
  }
  while (true) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    // Only trailing blanks remained, so no further argument is added.
    if (i >= line.size()) break;
    std::u16string a;
    bool quoted = false;
    while (i < line.size()) {
      const char16_t c = line[i];
      if (!quoted && (c == u' ' || c == u'\t')) break;
      if (c == u'\\') {
        std::size_t slashes = 0;
        while (i < line.size() && line[i] == u'\\') {
          ++slashes;
          ++i;
        }
        // Backslashes are special only before a quote: 2n of them give n backslashes and the quote
        // then toggles quoting, while 2n+1 give n backslashes and a literal quote. Backslashes
        // before anything else are kept as they are.
        if (i < line.size() && line[i] == u'"') {
          a.append(slashes / 2, u'\\');
          if (slashes % 2 == 1) {  // an escaped quote
            a.push_back(u'"');
            ++i;
          }
        } else {
          a.append(slashes, u'\\');
        }
        continue;
      }
      if (c == u'"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          a.push_back(u'"');  // "" inside quotes is a literal quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
        continue;
      }
      a.push_back(c);
      ++i;
    }
    args.push_back(a);
  }
  return args;
}

StandInAnswer run_stand_in(Machine::Impl& m, const std::u16string& program, const std::u16string& command_line,
                           std::uint32_t flags, const std::u16string& folder) {
  const std::string prog = utf16_to_utf8(program);
  const std::string line = utf16_to_utf8(command_line);
  // Logged before anything else, so starts that fail or go unrecognised are recorded too.
  m.log({"CreateProcess", prog, flags, 0, 0, line, 0, 0, utf16_to_utf8(folder)});

  std::vector<std::string> args;
  for (const auto& a : split_command_line(command_line)) args.push_back(utf16_to_utf8(a));
  // pnputil and where are answered before the PowerShell check; every other program goes on.
  if (auto answer = answer_tool_program(m, prog, args, utf16_to_utf8(folder))) return std::move(*answer);

  const std::string system = "C:\\Windows\\System32";
  const bool is_powershell = same_path(prog, system + "\\WindowsPowerShell\\v1.0\\powershell.exe");
  // Any program other than PowerShell, or PowerShell when it is marked absent, fails to start with
  // no output.
  if (!is_powershell || !m.powershell_present) return platform::RunResult{std::nullopt, {platform::kErrorFileNotFound}};

  const std::vector<std::string> file_form{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File"};
  const std::vector<std::string> command_form{"-NoProfile", "-NonInteractive", "-Command"};
  auto starts_with = [&](const std::vector<std::string>& head) {
    // Exactly the program, the fixed switches and one final argument (the script path or the
    // command). Any extra or missing argument falls through to the unrecognised command line.
    return args.size() == head.size() + 2 && std::equal(head.begin(), head.end(), args.begin() + 1);
  };

  if (starts_with(file_form)) {
    // A script file that cannot be read gives empty output with exit 0.
    const auto script = read_text_file(args.back());
    if (!script) return silent();  // PowerShell complains on standard error only
    if (*script == kEnumerationScript) {
      // A set override is returned as raw bytes, without the code-page conversion that output
      // applies.
      if (auto it = m.script_outputs.find(Script::Enumeration); it != m.script_outputs.end())
        return platform::RunResult{platform::CapturedOutput{it->second, {}}, {0}};
      return output(m, enumeration_answer(m));
    }
    if (*script == kWmiScript) {
      if (auto it = m.script_outputs.find(Script::Wmi); it != m.script_outputs.end())
        return platform::RunResult{platform::CapturedOutput{it->second, {}}, {0}};
      return output(m, wmi_answer(m));
    }
    // Unknown script texts are kept in m.unrecognised and answered with empty output.
    m.unrecognised.push_back("-File script: " + *script);
    return silent();
  }
  if (starts_with(command_form)) {
    // Exact answers set for a command win over every built-in answer, and the built-in answers are
    // tried in this order.
    if (auto it = m.command_answers.find(args.back()); it != m.command_answers.end())
      return platform::RunResult{platform::CapturedOutput{it->second, {}}, {0}};
    if (auto printers = answer_printer_list(m, args.back())) return output(m, *printers);
    // The template's two slots are the vid and the pid, in that order.
    if (auto ids = match_template(args.back(), kPowerStatusScript)) {
      if (auto it = m.script_outputs.find(Script::PowerStatus); it != m.script_outputs.end())
        return platform::RunResult{platform::CapturedOutput{it->second, {}}, {0}};
      return output(m, power_status_answer(m, (*ids)[0], (*ids)[1]));
    }
    if (auto answer = answer_tool_command(m, args.back())) return std::move(*answer);
    m.unrecognised.push_back("-Command script: " + args.back());
    return silent();
  }
  // Neither form matched; the full command line is kept.
  m.unrecognised.push_back("command line: " + line);
  return silent();
}

}  // namespace varnokt::sim
