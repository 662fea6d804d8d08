// The writing half of session_json.h.
#include <cmath>
#include <vector>

#include "session/session_json.h"
#include "support/json_text.h"

namespace varnokt {
namespace {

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

void write_device_info(PrettyWriter& w, const DeviceInfo& d) {
  w.begin_object();
  w.integer("bus", d.bus);
  w.integer("address", d.address);
  w.integer("port", d.port);
  w.integer("vid", d.vid);
  w.integer("pid", d.pid);
  w.string("usb_ver", d.usb_ver);
  w.string("class", class_variant_name(d.device_class));
  w.integer("class_code", d.class_code);
  w.integer("sub_code", d.sub_code);
  w.integer("proto_code", d.proto_code);
  w.optional_string("manufacturer", d.manufacturer);
  w.optional_string("product", d.product);
  w.optional_string("serial", d.serial);
  w.string("speed", d.speed);
  w.integer("num_configs", d.num_configs);
  w.end_object();
}

void write_endpoint_bandwidth(PrettyWriter& w, const EndpointBandwidth& b) {
  w.begin_object();
  w.integer("endpoint", b.endpoint);
  w.string("direction", b.direction);
  w.string("transfer_type", b.transfer_type);
  w.integer("max_packet", b.max_packet);
  w.integer("interval_us", b.interval_us);
  w.number("bandwidth_bps", b.bandwidth_bps);
  w.number("bus_pct", b.bus_pct);
  w.string("note", b.note);
  w.end_object();
}

// One transfer as an array element: both files share it.
void write_captured_transfer(PrettyWriter& w, const CapturedTransfer& t) {
  w.element();
  w.begin_object();
  w.integer("ts_ms", t.ts_ms);
  w.string("direction", t.direction);
  w.integer("endpoint", t.endpoint);
  w.optional_integer("request", t.request);
  w.integer("length", t.length);
  w.string("payload", t.payload);
  w.string("label", t.label);
  w.end_object();
}

}  // namespace

std::string session_to_json(const Session& s) {
  std::string out;
  PrettyWriter w(out);
  w.begin_object();
  w.string("saved_at", s.saved_at);
  w.key("device");
  write_device_info(w, s.device);
  w.key("log_lines");
  w.begin_array();
  for (const auto& line : s.log_lines) {
    w.element();
    w.string(line);
  }
  w.end_array();
  w.key("bandwidth");
  w.begin_array();
  for (const auto& b : s.bandwidth) {
    w.element();
    write_endpoint_bandwidth(w, b);
  }
  w.end_array();
  w.key("transfers");
  w.begin_array();
  for (const auto& t : s.transfers) write_captured_transfer(w, t);
  w.end_array();
  w.end_object();
  return out;
}

std::string captures_to_json(std::span<const CapturedTransfer> transfers) {
  std::string out;
  PrettyWriter w(out);
  w.begin_array();
  for (const auto& t : transfers) write_captured_transfer(w, t);
  w.end_array();
  return out;
}

}  // namespace varnokt
