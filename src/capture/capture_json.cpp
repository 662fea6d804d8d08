/*
 * Turns captured transfers into a pretty-printed JSON array of objects, with fields in
 * CapturedTransfer's order. captures_to_json wraps one write_captured_transfer call per transfer
 * between begin_array and end_array.
 */
#include "capture/capture_json.h"

namespace varnokt {

void write_captured_transfer(PrettyWriter& w, const CapturedTransfer& t) {
  w.element();
  w.begin_object();
  w.integer("ts_ms", t.ts_ms);
  w.string("direction", t.direction);
  w.integer("endpoint", t.endpoint);
  // An absent request goes through optional_integer, not integer.
  w.optional_integer("request", t.request);
  w.integer("length", t.length);
  w.string("payload", t.payload);
  w.string("label", t.label);
  w.end_object();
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
