// Writes the lower-case table of src/support/lower_case_table.h as C++ source
// from the Unicode Character Database. Run at build time:
//   make_lower_case_table <folder of UnicodeData.txt> <out.cpp>
// It reads UnicodeData.txt (simple lower-case mapping, field 13),
// SpecialCasing.txt (full mappings: the unconditional ones, and Final_Sigma;
// language-specific ones are left out) and DerivedCoreProperties.txt (Cased,
// Case_Ignorable). Any line it cannot read stops the build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using CodePoints = std::vector<std::uint32_t>;

// Inclusive on both ends.
struct Range {
  std::uint32_t first, last;
};

// Highest code point Unicode allows; code_point rejects anything above it.
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// Trims spaces, tabs and carriage returns from files with CRLF line ends; a blank field becomes
// empty.
std::string trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(trim(part));
  // getline drops a trailing empty field, so "a;b;" would give two parts; this restores the third,
  // keeping the field count equal to the separators plus one.
  if (!s.empty() && s.back() == sep) parts.emplace_back();
  return parts;
}

std::uint32_t code_point(const std::string& hex, const std::string& where) {
  std::size_t used = 0;
  unsigned long value = 0;
  try {
    // stoul throws on text with no digits and on overflow; both become used = 0 and fall into the
    // error below, as does trailing text that is not hex.
    value = std::stoul(hex, &used, 16);
  } catch (const std::exception&) {
    used = 0;
  }
  if (hex.empty() || used != hex.size() || value > kMaxCodePoint)
    throw std::runtime_error(where + ": not a code point: \"" + hex + "\"");
  return static_cast<std::uint32_t>(value);
}

CodePoints code_points(const std::string& list, const std::string& where) {
  CodePoints out;
  std::istringstream in(list);
  std::string hex;
  while (in >> hex) out.push_back(code_point(hex, where));
  // A mapping must fit the three slots that write_mappings emits.
  if (out.empty() || out.size() > 3) throw std::runtime_error(where + ": expected one to three code points");
  return out;
}

// Calls `line` with the fields of every data line (comments and blank lines
// dropped) and a "file:line" text for messages.
template <class F>
void each_line(const std::string& path, F line) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // find returns npos when the line has no '#', and substr then keeps the whole line.
    const std::string data = trim(text.substr(0, text.find('#')));
    if (data.empty()) continue;
    // Numbers count every line, comments included, so messages point at the real line.
    line(split(data, ';'), path + ":" + std::to_string(number));
  }
}

// A condition list names a language ("tr", "lt After_Soft_Dotted") by a
// lower-case tag; contexts begin with a capital.
bool names_language(const std::string& conditions) {
  std::istringstream in(conditions);
  std::string word;
  while (in >> word)
    if (std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return true;
  return false;
}

std::vector<Range> merged(std::vector<Range> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  std::vector<Range> out;
  for (const Range& r : ranges) {
    // Overlapping or adjacent ranges join: {0x41, 0x5A} and {0x5B, 0x60} become {0x41, 0x60},
    // since 0x5B <= 0x5A + 1.
    if (!out.empty() && r.first <= out.back().last + 1)
      out.back().last = std::max(out.back().last, r.last);
    else
      out.push_back(r);
  }
  return out;
}

std::string hex(std::uint32_t c) {
  char buf[16];
  // At least four upper-case hex digits: 0x41 is written 0x0041.
  std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(c));
  return buf;
}

void write_mappings(std::ostream& out, const char* name, const std::map<std::uint32_t, CodePoints>& table) {
  out << "constexpr Mapping " << name << "[] = {\n";
  for (const auto& [from, to] : table) {
    out << "    {" << hex(from) << ", {";
    // Unused slots are written as 0.
    for (std::size_t i = 0; i < 3; ++i) out << (i ? ", " : "") << hex(i < to.size() ? to[i] : 0);
    out << "}},\n";
  }
  out << "};\n\n";
}

void write_ranges(std::ostream& out, const char* name, const std::vector<Range>& ranges) {
  out << "constexpr Range " << name << "[] = {\n";
  for (const Range& r : ranges) out << "    {" << hex(r.first) << ", " << hex(r.last) << "},\n";
  out << "};\n\n";
}

void run(const std::string& dir, const std::string& out_path) {
  // std::map keeps the code points sorted, so the generated arrays come out in ascending order.
  std::map<std::uint32_t, CodePoints> lower, final_sigma;

  each_line(dir + "/UnicodeData.txt", [&](const std::vector<std::string>& f, const std::string& where) {
    if (f.size() < 15) throw std::runtime_error(where + ": expected 15 fields");
    // An empty field 13 means the character has no simple lower-case mapping.
    if (f[13].empty()) return;
    const std::uint32_t from = code_point(f[0], where), to = code_point(f[13], where);
    // Mappings of a character to itself are left out.
    if (to != from) lower[from] = {to};
  });
  // Counted before SpecialCasing changes the map, for the completeness check below.
  const std::size_t simple = lower.size();

  each_line(dir + "/SpecialCasing.txt", [&](const std::vector<std::string>& f, const std::string& where) {
    if (f.size() < 4) throw std::runtime_error(where + ": expected at least 4 fields");
    const std::uint32_t from = code_point(f[0], where);
    const std::string conditions = f.size() > 4 ? f[4] : "";
    if (conditions.empty()) {
      const CodePoints to = code_points(f[1], where);
      // An unconditional full mapping replaces the simple one; one that maps the character to
      // itself removes it.
      if (to == CodePoints{from})
        lower.erase(from);
      else
        lower[from] = to;
    } else if (conditions == "Final_Sigma") {
      final_sigma[from] = code_points(f[1], where);
    } else if (!names_language(conditions)) {
      throw std::runtime_error(where + ": unknown condition \"" + conditions + "\"");
    }
  });

  std::vector<Range> cased, ignorable;
  each_line(dir + "/DerivedCoreProperties.txt", [&](const std::vector<std::string>& f, const std::string& where) {
    if (f.size() < 2) throw std::runtime_error(where + ": expected 2 fields");
    // Only Cased and Case_Ignorable lines are kept; other properties are skipped.
    std::vector<Range>* target = f[1] == "Cased" ? &cased : f[1] == "Case_Ignorable" ? &ignorable : nullptr;
    if (!target) return;
    // The first field is one code point or a "first..last" range.
    const auto dots = f[0].find("..");
    const std::uint32_t first = code_point(f[0].substr(0, dots), where);
    const std::uint32_t last = dots == std::string::npos ? first : code_point(f[0].substr(dots + 2), where);
    if (last < first) throw std::runtime_error(where + ": empty range");
    target->push_back({first, last});
  });

  // A cut or foreign file would still parse; these floors catch it.
  if (simple < 1000 || final_sigma.empty() || cased.size() < 100 || ignorable.size() < 100)
    throw std::runtime_error(dir + ": the database looks incomplete");

  // The whole text is built in memory, so a read error throws before the output file is opened.
  std::ostringstream out;
  out << "// Generated by assets/make_lower_case_table.cpp from " << dir << ".\n"
      << "#include \"support/lower_case_table.h\"\n\n"
      << "namespace varnokt::lower_case_table {\n"
      << "namespace {\n\n";
  write_mappings(out, "kMappings", lower);
  write_mappings(out, "kFinalSigma", final_sigma);
  write_ranges(out, "kCased", merged(cased));
  write_ranges(out, "kCaseIgnorable", merged(ignorable));
  out << "}  // namespace\n\n"
      << "std::span<const Mapping> mappings() { return kMappings; }\n"
      << "std::span<const Mapping> final_sigma_mappings() { return kFinalSigma; }\n"
      << "std::span<const Range> cased() { return kCased; }\n"
      << "std::span<const Range> case_ignorable() { return kCaseIgnorable; }\n\n"
      << "}  // namespace varnokt::lower_case_table\n";

  // Binary mode writes the newlines unchanged on every platform.
  std::ofstream file(out_path, std::ios::binary);
  file << out.str();
  // flush returns the stream, which is also false if the file could not be opened.
  if (!file.flush()) throw std::runtime_error("cannot write " + out_path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_lower_case_table <unicode-data folder> <out.cpp>\n");
    return 2;
  }
  try {
    run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_lower_case_table: %s\n", e.what());
    // Removes whatever is at the output path, so no partial or earlier table stays behind for the
    // build to use.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
