// The writing half of session_json.h.
#include "capture/capture_json.h"
#include "session/session_json.h"
#include "support/json_writer.h"

namespace varnokt {
namespace {

// Writes the device as one object. Absent optional strings become null. The class goes out twice:
// once as a variant name and once as its numeric code.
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

// One endpoint's bandwidth entry. bandwidth_bps and bus_pct go through number(), so a NaN or
// infinite value is written as null instead of invalid JSON.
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

}  // namespace

// Builds the whole session file in one string, with its members in a fixed order: saved_at,
// device, log_lines, bandwidth, transfers. An empty list stays "[]" on its key's line because the
// writer adds no line break for it.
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
    // element() writes the comma and the line break before each value. Without it, the strings
    // would follow one another with no separator.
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

}  // namespace varnokt
