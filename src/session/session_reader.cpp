// The reading half of session_json.h: a strict JSON reader that builds the
// records directly and stops at the first fault with its position.
//
// Positions count bytes: a fault found on looking at a byte covers that
// byte; a fault about a value already read (wrong type, out of range,
// missing or duplicate field, too few elements) is placed where reading of
// the value that holds it stopped. The records nest only a few levels, so
// reading them recurses; members of no field are skipped by a loop with a
// stack of brackets, so any nesting depth is safe.
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "session/session_json.h"
#include "support/hex.h"
#include "support/json_text.h"
#include "support/text.h"

namespace varnokt {
namespace {

struct ReadError {
  std::string message;
  std::optional<std::size_t> at;  // bytes the position covers; none: placed by the value's reader
};

ReadError misfit(std::string message) { return ReadError{std::move(message), std::nullopt}; }

// The names of what a place needs, as the messages give them.
constexpr std::string_view kU8 = "u8";
constexpr std::string_view kU16 = "u16";
constexpr std::string_view kU64 = "u64";
constexpr std::string_view kUsize = "usize";
constexpr std::string_view kF64 = "f64";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A string as the messages quote it: in double quotes, with quotes,
// backslashes and control characters escaped.
std::string quoted_for_message(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (b < 0x20 || b == 0x7F)
          out += fmt::format("\\u{{{:x}}}", b);
        else
          out.push_back(ch);
    }
  }
  out += '"';
  return out;
}

struct Number {
  enum class Kind { Unsigned, Signed, Float } kind = Kind::Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0.0;
};

std::string describe(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: return fmt::format("integer `{}`", n.u);
    case Number::Kind::Signed: return fmt::format("integer `{}`", n.i);
    case Number::Kind::Float: break;
  }
  return fmt::format("floating point `{}`", json_float_text(n.f));
}

// Whether a number whose conversion was out of range is too large (rather
// than too small): the decimal exponent of its first significant digit.
bool magnitude_above_one(std::string_view text) {
  const std::size_t e_at = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e_at);
  long long exponent = 0;
  if (e_at != std::string_view::npos) {
    std::string_view e = text.substr(e_at + 1);
    const bool negative = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
    for (char c : e) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  const std::size_t point = mantissa.find('.');
  const std::size_t whole_end = point == std::string_view::npos ? mantissa.size() : point;
  for (std::size_t k = 0; k < mantissa.size(); ++k) {
    const char c = mantissa[k];
    if (c < '1' || c > '9') continue;
    const long long place = k < whole_end ? static_cast<long long>(whole_end - k - 1)
                                          : -static_cast<long long>(k - whole_end);
    return place + exponent > 0;
  }
  return false;
}

std::string class_variant_list() {
  std::string out = "one of ";
  for (std::size_t i = 0; i < USB_CLASS_COUNT; ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("`{}`", class_variant_name(static_cast<UsbClass>(i)));
  }
  return out;
}

template <class Record, std::size_t N>
struct RecordForm;

// How a string treats a \u escape of half a surrogate pair with no other
// half: Strict fails, as the text of a field must be whole; Lenient reads
// it as U+FFFD, for text the records never keep (a member of no field, and
// keys, which name a field only when they are plain ASCII).
enum class Surrogates { Strict, Lenient };

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  // --- Positions -------------------------------------------------------------
  std::size_t here() const { return i_; }
  std::string position_text(std::size_t at) const {
    std::size_t line = 1, column = 0;
    for (std::size_t k = 0; k < at && k < s_.size(); ++k) {
      if (s_[k] == '\n') {
        ++line;
        column = 0;
      } else {
        ++column;
      }
    }
    return fmt::format("line {} column {}", line, column);
  }

  // --- The top value ------------------------------------------------------------
  void end() {
    if (peek_after_space()) fail_peek("trailing characters");
  }

  // --- Values of the records -----------------------------------------------------
  std::uint64_t read_unsigned(std::uint64_t max, std::string_view type) {
    return placed([&]() -> std::uint64_t {
      const Number n = read_number_or_misfit(type);
      switch (n.kind) {
        case Number::Kind::Unsigned:
          if (n.u > max) throw misfit(fmt::format("invalid value: {}, expected {}", describe(n), type));
          return n.u;
        case Number::Kind::Signed: throw misfit(fmt::format("invalid value: {}, expected {}", describe(n), type));
        case Number::Kind::Float: break;
      }
      throw misfit(fmt::format("invalid type: {}, expected {}", describe(n), type));
    });
  }

  template <class T>
  T read_integer(std::string_view type) {
    return static_cast<T>(read_unsigned(std::numeric_limits<T>::max(), type));
  }

  double read_f64() {
    const Number n = read_number_or_misfit(kF64);
    switch (n.kind) {
      case Number::Kind::Unsigned: return static_cast<double>(n.u);
      case Number::Kind::Signed: return static_cast<double>(n.i);
      case Number::Kind::Float: break;
    }
    return n.f;
  }

  std::string read_string() {
    const char c = need_value();
    if (c != '"') throw misfit_here("a string");
    eat();
    return parse_string();
  }

  // Absent is null; anything else must be what `read` reads.
  template <class Read>
  auto read_optional(Read read) -> std::optional<decltype(read())> {
    if (peek_after_space() == 'n') {
      eat();
      parse_ident("ull");
      return std::nullopt;
    }
    return read();
  }

  // An array, `each` reading one element at a time.
  template <class Each>
  void read_seq(Each each) {
    if (need_value() != '[') throw misfit_here("a sequence");
    eat();
    std::optional<ReadError> error;
    try {
      bool first = true;
      while (has_next_element(first)) each();
    } catch (ReadError& e) {
      error = std::move(e);
    }
    close_seq(error);
  }

  template <class Record, std::size_t N>
  Record read_struct(const RecordForm<Record, N>& form);

  UsbClass read_usb_class() {
    const char c = need_value();
    if (c == '"') return read_variant_identifier();
    if (c != '{') fail_peek("expected value");
    // The one-member object form: {"Hid": null}.
    eat();
    const UsbClass variant = read_variant_identifier();
    object_colon();
    read_unit();
    const auto after = peek_after_space();
    if (!after) fail_here("EOF while parsing an object");
    if (*after != '}') fail_here("expected value");
    eat();
    return variant;
  }

  // A value of no field, skipped whole without recursion. Its commas,
  // brackets and keys follow the same rules as those of the records; only
  // its strings are lenient about lone surrogates, which JSON allows.
  void skip_value() {
    struct Level {
      char bracket;
      bool first = true;
    };
    std::vector<Level> open;  // the containers around the place being read, innermost last
    for (;;) {
      const char c = need_value();
      switch (c) {
        case '[':
        case '{': eat(), open.push_back({c}); break;
        case 'n': eat(), parse_ident("ull"); break;
        case 't': eat(), parse_ident("rue"); break;
        case 'f': eat(), parse_ident("alse"); break;
        case '-': eat(), scan_number(false); break;
        case '"': eat(), parse_string(Surrogates::Lenient); break;
        default:
          if (!is_digit(c)) fail_peek("expected value");
          scan_number(true);
      }
      // On to the place of the next value; closing brackets on the way end
      // their level.
      for (;;) {
        if (open.empty()) return;
        Level& level = open.back();
        if (level.bracket == '[' ? has_next_element(level.first) : next_key(level.first).has_value()) {
          if (level.bracket == '{') object_colon();
          break;
        }
        eat();
        open.pop_back();
      }
    }
  }

 private:
  // --- Bytes -------------------------------------------------------------------
  std::optional<char> peek() const { return i_ < s_.size() ? std::optional(s_[i_]) : std::nullopt; }
  void eat() { ++i_; }
  std::optional<char> next() {
    if (i_ >= s_.size()) return std::nullopt;
    return s_[i_++];
  }
  std::optional<char> peek_after_space() {
    while (i_ < s_.size() && is_space(s_[i_])) ++i_;
    return peek();
  }
  bool peek_is_digit() const { return i_ < s_.size() && is_digit(s_[i_]); }

  // --- Faults ------------------------------------------------------------------
  // At the bytes read so far.
  [[noreturn]] void fail_here(std::string message) const { throw ReadError{std::move(message), i_}; }
  // Covering the byte looked at.
  [[noreturn]] void fail_peek(std::string message) const {
    throw ReadError{std::move(message), std::min(s_.size(), i_ + 1)};
  }

  // Runs `read`; a fault about the value it read is placed where it stopped.
  template <class Read>
  auto placed(Read read) -> decltype(read()) {
    try {
      return read();
    } catch (ReadError& e) {
      if (!e.at) e.at = i_;
      throw;
    }
  }

  // White space, then the byte a value begins with.
  char need_value() {
    const auto c = peek_after_space();
    if (!c) fail_peek("EOF while parsing a value");
    return *c;
  }

  // The value at the cursor is of the wrong kind for a place that needs
  // `expected`: it is read, to name what was found.
  ReadError misfit_here(std::string_view expected) {
    std::string found;
    switch (peek().value_or('\0')) {
      case 'n': eat(), parse_ident("ull"), found = "null"; break;
      case 't': eat(), parse_ident("rue"), found = "boolean `true`"; break;
      case 'f': eat(), parse_ident("alse"), found = "boolean `false`"; break;
      case '-': eat(), found = describe(parse_number(false)); break;
      case '"': eat(), found = "string " + quoted_for_message(parse_string()); break;
      case '[': found = "sequence"; break;
      case '{': found = "map"; break;
      default:
        if (!peek_is_digit()) fail_peek("expected value");
        found = describe(parse_number(true));
    }
    return ReadError{fmt::format("invalid type: {}, expected {}", found, expected), i_};
  }

  void parse_ident(std::string_view rest) {
    for (char expected : rest) {
      const auto c = next();
      if (!c) fail_here("EOF while parsing a value");
      if (*c != expected) fail_here("expected ident");
    }
  }

  // --- Numbers -----------------------------------------------------------------
  struct Scanned {
    std::size_t start = 0;
    bool is_float = false;  // a fraction or an exponent, or too many digits
    std::uint64_t whole = 0;
  };

  // Checks the syntax of the number at the cursor (after its minus sign).
  Scanned scan_number(bool positive) {
    Scanned n;
    n.start = positive ? i_ : i_ - 1;
    const auto first = next();
    if (!first) fail_here("EOF while parsing a value");
    if (*first == '0') {
      if (peek_is_digit()) fail_peek("invalid number");
    } else if (is_digit(*first)) {
      n.whole = static_cast<std::uint64_t>(*first - '0');
      while (peek_is_digit()) {
        const auto digit = static_cast<std::uint64_t>(s_[i_] - '0');
        if (n.whole > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) n.is_float = true;
        if (!n.is_float) n.whole = n.whole * 10 + digit;
        eat();
      }
    } else {
      fail_here("invalid number");
    }
    if (peek() == '.') {
      eat();
      n.is_float = true;
      if (!peek_is_digit()) fail_peek(peek() ? "invalid number" : "EOF while parsing a value");
      while (peek_is_digit()) eat();
    }
    if (peek() == 'e' || peek() == 'E') {
      eat();
      n.is_float = true;
      if (peek() == '+' || peek() == '-') eat();
      const auto digit = next();
      if (!digit) fail_here("EOF while parsing a value");
      if (!is_digit(*digit)) fail_here("invalid number");
      while (peek_is_digit()) eat();
    }
    return n;
  }

  Number parse_number(bool positive) {
    const Scanned n = scan_number(positive);
    Number out;
    if (!n.is_float) {
      if (positive) {
        out.u = n.whole;
        return out;
      }
      constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
      if (n.whole != 0 && n.whole <= kMinMagnitude) {
        out.kind = Number::Kind::Signed;
        out.i = n.whole == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(n.whole);
        return out;
      }
      // -0 and integers below the signed range read as floats.
    }
    out.kind = Number::Kind::Float;
    const std::string_view text = s_.substr(n.start, i_ - n.start);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out.f);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
      if (magnitude_above_one(text)) fail_here("number out of range");
      out.f = positive ? 0.0 : -0.0;
    }
    return out;
  }

  // A number where one is needed, or the misfit of what stands there.
  Number read_number_or_misfit(std::string_view type) {
    const char c = need_value();
    if (c == '-') {
      eat();
      return parse_number(false);
    }
    if (is_digit(c)) return parse_number(true);
    throw misfit_here(type);
  }

  // --- Strings -----------------------------------------------------------------
  // After the opening quote; the text is already known to be UTF-8.
  std::string parse_string(Surrogates surrogates = Surrogates::Strict) {
    std::string out;
    for (;;) {
      std::size_t run = i_;
      while (run < s_.size() && s_[run] != '"' && s_[run] != '\\' && static_cast<unsigned char>(s_[run]) >= 0x20)
        ++run;
      out.append(s_.substr(i_, run - i_));
      i_ = run;
      const auto c = next();
      if (!c) fail_here("EOF while parsing a string");
      if (*c == '"') return out;
      if (*c != '\\') fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      parse_escape(out, surrogates);
    }
  }

  void parse_escape(std::string& out, Surrogates surrogates) {
    const auto c = next();
    if (!c) fail_here("EOF while parsing a string");
    switch (*c) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u':
        if (surrogates == Surrogates::Strict)
          parse_unicode_escape(out);
        else
          parse_unicode_escape_leniently(out);
        break;
      default: fail_here("invalid escape");
    }
  }

  std::uint16_t hex_escape() {
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      fail_here("EOF while parsing a string");
    }
    std::uint16_t n = 0;
    for (int k = 0; k < 4; ++k) {
      const std::optional<std::uint8_t> v = hex_digit(s_[i_]);
      eat();
      if (!v) fail_here("invalid escape");
      n = static_cast<std::uint16_t>(n << 4 | *v);
    }
    return n;
  }

  // The byte that must come next in a surrogate pair's second escape.
  void expect_in_pair(char wanted) {
    const auto c = peek();
    if (!c) fail_here("EOF while parsing a string");
    eat();
    if (*c != wanted) fail_here("unexpected end of hex escape");
  }

  static bool is_lead(std::uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
  static bool is_trail(std::uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
  static char32_t from_pair(std::uint16_t lead, std::uint16_t trail) {
    return 0x10000 + ((char32_t{lead} - 0xD800) << 10) + (char32_t{trail} - 0xDC00);
  }

  void parse_unicode_escape(std::string& out) {
    const std::uint16_t first = hex_escape();
    if (is_trail(first)) fail_here("lone leading surrogate in hex escape");
    if (!is_lead(first)) {
      append_utf8(out, first);
      return;
    }
    expect_in_pair('\\');
    expect_in_pair('u');
    const std::uint16_t second = hex_escape();
    if (!is_trail(second)) fail_here("lone leading surrogate in hex escape");
    append_utf8(out, from_pair(first, second));
  }

  // Only the four hex digits of each escape are checked; a pair still reads
  // as its character.
  void parse_unicode_escape_leniently(std::string& out) {
    std::uint16_t unit = hex_escape();
    for (;;) {
      if (!is_lead(unit)) {
        append_utf8(out, is_trail(unit) ? char32_t{0xFFFD} : char32_t{unit});
        return;
      }
      if (s_.substr(i_, 2) != "\\u") {
        append_utf8(out, 0xFFFD);
        return;
      }
      i_ += 2;
      const std::uint16_t second = hex_escape();
      if (is_trail(second)) {
        append_utf8(out, from_pair(unit, second));
        return;
      }
      append_utf8(out, 0xFFFD);
      unit = second;  // which may begin a pair of its own
    }
  }

  // --- Arrays and objects ----------------------------------------------------------
  bool has_next_element(bool& first) {
    const auto c = peek_after_space();
    if (!c) fail_peek("EOF while parsing a list");
    if (*c == ']') return false;
    if (first) {
      first = false;
      return true;
    }
    if (*c != ',') fail_peek("expected `,` or `]`");
    eat();
    const auto after = peek_after_space();
    if (!after) fail_peek("EOF while parsing a value");
    if (*after == ']') fail_peek("trailing comma");
    return true;
  }

  // The closing bracket, read even after a fault inside the array so that a
  // fault about the array itself is placed after it; the first fault wins.
  void close_seq(std::optional<ReadError>& error) {
    try {
      const auto c = peek_after_space();
      if (!c) fail_peek("EOF while parsing a list");
      if (*c == ']') {
        eat();
      } else if (*c == ',') {
        eat();
        fail_peek(peek_after_space() == ']' ? "trailing comma" : "trailing characters");
      } else {
        fail_peek("trailing characters");
      }
    } catch (ReadError& e) {
      if (!error) error = std::move(e);
    }
    raise_placed(error);
  }

  void close_map(std::optional<ReadError>& error) {
    try {
      const auto c = peek_after_space();
      if (!c) fail_peek("EOF while parsing an object");
      if (*c == '}')
        eat();
      else
        fail_peek(*c == ',' ? "trailing comma" : "trailing characters");
    } catch (ReadError& e) {
      if (!error) error = std::move(e);
    }
    raise_placed(error);
  }

  void raise_placed(std::optional<ReadError>& error) {
    if (!error) return;
    if (!error->at) error->at = i_;
    throw std::move(*error);
  }

  // A member's key, or nothing at the closing brace.
  std::optional<std::string> next_key(bool& first) {
    auto c = peek_after_space();
    if (!c) fail_peek("EOF while parsing an object");
    if (*c == '}') return std::nullopt;
    if (*c == ',' && !first) {
      eat();
      c = peek_after_space();
    } else if (first) {
      first = false;
    } else {
      fail_peek("expected `,` or `}`");
    }
    if (!c) fail_peek("EOF while parsing a value");
    if (*c == '}') fail_peek("trailing comma");
    if (*c != '"') fail_peek("key must be a string");
    eat();
    return parse_string(Surrogates::Lenient);
  }

  void object_colon() {
    const auto c = peek_after_space();
    if (!c) fail_peek("EOF while parsing an object");
    if (*c != ':') fail_peek("expected `:`");
    eat();
  }

  // --- The class ------------------------------------------------------------------
  UsbClass read_variant_identifier() {
    return placed([&] {
      if (need_value() != '"') throw misfit_here("variant identifier");
      eat();
      const std::string name = parse_string();
      if (auto c = class_from_variant_name(name)) return *c;
      throw misfit(fmt::format("unknown variant `{}`, expected {}", name, class_variant_list()));
    });
  }

  void read_unit() {
    if (need_value() != 'n') throw misfit_here("unit");
    eat();
    parse_ident("ull");
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// How one record reads: its name, its keys in field order, which of them
// may be left out, and the reader of each member.
template <class Record, std::size_t N>
struct RecordForm {
  std::string_view name;
  std::array<std::string_view, N> keys;
  std::array<bool, N> optional{};
  void (*read_member)(Reader&, Record&, std::size_t index);
};

template <class Record, std::size_t N>
Record Reader::read_struct(const RecordForm<Record, N>& form) {
  const char c = need_value();
  if (c != '[' && c != '{') throw misfit_here(fmt::format("struct {}", form.name));
  eat();
  Record record{};
  std::optional<ReadError> error;
  if (c == '[') {
    try {
      bool first = true;
      for (std::size_t k = 0; k < N; ++k) {
        if (!has_next_element(first))
          throw misfit(fmt::format("invalid length {}, expected struct {} with {} elements", k, form.name, N));
        form.read_member(*this, record, k);
      }
    } catch (ReadError& e) {
      error = std::move(e);
    }
    close_seq(error);
    return record;
  }
  try {
    std::array<bool, N> seen{};
    bool first = true;
    while (auto key = next_key(first)) {
      const auto at = std::find(form.keys.begin(), form.keys.end(), *key);
      if (at == form.keys.end()) {
        object_colon();
        skip_value();
        continue;
      }
      const auto k = static_cast<std::size_t>(at - form.keys.begin());
      if (seen[k]) throw misfit(fmt::format("duplicate field `{}`", form.keys[k]));
      object_colon();
      form.read_member(*this, record, k);
      seen[k] = true;
    }
    for (std::size_t k = 0; k < N; ++k)
      if (!seen[k] && !form.optional[k]) throw misfit(fmt::format("missing field `{}`", form.keys[k]));
  } catch (ReadError& e) {
    error = std::move(e);
  }
  close_map(error);
  return record;
}

const RecordForm<DeviceInfo, 15> kDeviceInfoForm{
    "DeviceInfo",
    {"bus", "address", "port", "vid", "pid", "usb_ver", "class", "class_code", "sub_code", "proto_code",
     "manufacturer", "product", "serial", "speed", "num_configs"},
    {false, false, false, false, false, false, false, false, false, false, true, true, true, false, false},
    [](Reader& r, DeviceInfo& d, std::size_t k) {
      const auto text = [&] { return r.read_string(); };
      switch (k) {
        case 0: d.bus = r.read_integer<std::uint8_t>(kU8); break;
        case 1: d.address = r.read_integer<std::uint8_t>(kU8); break;
        case 2: d.port = r.read_integer<std::uint8_t>(kU8); break;
        case 3: d.vid = r.read_integer<std::uint16_t>(kU16); break;
        case 4: d.pid = r.read_integer<std::uint16_t>(kU16); break;
        case 5: d.usb_ver = r.read_string(); break;
        case 6: d.device_class = r.read_usb_class(); break;
        case 7: d.class_code = r.read_integer<std::uint8_t>(kU8); break;
        case 8: d.sub_code = r.read_integer<std::uint8_t>(kU8); break;
        case 9: d.proto_code = r.read_integer<std::uint8_t>(kU8); break;
        case 10: d.manufacturer = r.read_optional(text); break;
        case 11: d.product = r.read_optional(text); break;
        case 12: d.serial = r.read_optional(text); break;
        case 13: d.speed = r.read_string(); break;
        default: d.num_configs = r.read_integer<std::uint8_t>(kU8); break;
      }
    }};

const RecordForm<EndpointBandwidth, 8> kEndpointBandwidthForm{
    "EndpointBandwidth",
    {"endpoint", "direction", "transfer_type", "max_packet", "interval_us", "bandwidth_bps", "bus_pct", "note"},
    {},
    [](Reader& r, EndpointBandwidth& b, std::size_t k) {
      switch (k) {
        case 0: b.endpoint = r.read_integer<std::uint8_t>(kU8); break;
        case 1: b.direction = r.read_string(); break;
        case 2: b.transfer_type = r.read_string(); break;
        case 3: b.max_packet = r.read_integer<std::uint16_t>(kU16); break;
        case 4: b.interval_us = r.read_integer<std::uint64_t>(kU64); break;
        case 5: b.bandwidth_bps = r.read_f64(); break;
        case 6: b.bus_pct = r.read_f64(); break;
        default: b.note = r.read_string(); break;
      }
    }};

const RecordForm<CapturedTransfer, 7> kCapturedTransferForm{
    "CapturedTransfer",
    {"ts_ms", "direction", "endpoint", "request", "length", "payload", "label"},
    {false, false, false, true, false, false, false},
    [](Reader& r, CapturedTransfer& t, std::size_t k) {
      switch (k) {
        case 0: t.ts_ms = r.read_integer<std::uint64_t>(kU64); break;
        case 1: t.direction = r.read_string(); break;
        case 2: t.endpoint = r.read_integer<std::uint8_t>(kU8); break;
        case 3: t.request = r.read_optional([&] { return r.read_integer<std::uint8_t>(kU8); }); break;
        case 4: t.length = r.read_integer<std::uint64_t>(kUsize); break;
        case 5: t.payload = r.read_string(); break;
        default: t.label = r.read_string(); break;
      }
    }};

const RecordForm<Session, 5> kSessionForm{
    "Session",
    {"saved_at", "device", "log_lines", "bandwidth", "transfers"},
    {},
    [](Reader& r, Session& s, std::size_t k) {
      switch (k) {
        case 0: s.saved_at = r.read_string(); break;
        case 1: s.device = r.read_struct(kDeviceInfoForm); break;
        case 2: r.read_seq([&] { s.log_lines.push_back(r.read_string()); }); break;
        case 3: r.read_seq([&] { s.bandwidth.push_back(r.read_struct(kEndpointBandwidthForm)); }); break;
        default: r.read_seq([&] { s.transfers.push_back(r.read_struct(kCapturedTransferForm)); }); break;
      }
    }};

}  // namespace

Result<Session> session_from_json(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return fail("stream did not contain valid UTF-8");
  Reader reader(bytes);
  try {
    Session session = reader.read_struct(kSessionForm);
    reader.end();
    return session;
  } catch (const ReadError& e) {
    return fail("{} at {}", e.message, reader.position_text(e.at.value_or(reader.here())));
  }
}

}  // namespace varnokt
