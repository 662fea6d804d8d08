#pragma once
// A JSON writer for files whose layout is fixed: the session file and the
// capture export.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_text.h"

namespace varnokt {

// The pretty layout: every member and element on a line of its own,
// indented two blanks per level; an empty array stays "[]" on its key's line.
class PrettyWriter {
 public:
  explicit PrettyWriter(std::string& out) : out_(out) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  void key(std::string_view name) {
    next_line();
    append_json_string(out_, name);
    out_ += ": ";
  }
  // Before each array element.
  void element() { next_line(); }

  // Values, on their own or after key().
  void string(std::string_view s) { append_json_string(out_, s); }
  void integer(std::uint64_t v) { out_ += std::to_string(v); }
  void null() { out_ += "null"; }

  // Members: the key, then the value.
  void string(std::string_view name, std::string_view s) {
    key(name);
    string(s);
  }
  void integer(std::string_view name, std::uint64_t v) {
    key(name);
    integer(v);
  }
  void number(std::string_view name, double v) {
    key(name);
    if (std::isfinite(v))
      out_ += json_float_text(v);
    else
      null();
  }
  void optional_string(std::string_view name, const std::optional<std::string>& s) {
    key(name);
    if (s)
      string(*s);
    else
      null();
  }
  void optional_integer(std::string_view name, const std::optional<std::uint64_t>& v) {
    key(name);
    if (v)
      integer(*v);
    else
      null();
  }

 private:
  void open(char bracket) {
    out_.push_back(bracket);
    empty_.push_back(true);
  }
  void close(char bracket) {
    const bool was_empty = empty_.back();
    empty_.pop_back();
    if (!was_empty) {
      out_.push_back('\n');
      indent();
    }
    out_.push_back(bracket);
  }
  void next_line() {
    if (!empty_.back()) out_.push_back(',');
    empty_.back() = false;
    out_.push_back('\n');
    indent();
  }
  void indent() { out_.append(2 * empty_.size(), ' '); }

  std::string& out_;
  std::vector<bool> empty_;  // one entry per open object or array
};

}  // namespace varnokt
