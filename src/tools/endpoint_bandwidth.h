#pragma once
// The bandwidth figures of one endpoint, as the Bandwidth tab logs them and
// a saved session carries them. No GUI: the session format reads and writes
// this record.

#include <cstdint>
#include <string>

namespace varnokt {

struct EndpointBandwidth {
  std::uint8_t endpoint = 0;   // the address byte, direction bit included
  std::string direction;       // "IN" or "OUT"
  std::string transfer_type;   // a TransferType name
  std::uint16_t max_packet = 0;  // wMaxPacketSize, the whole 16-bit field
  std::uint64_t interval_us = 0;
  double bandwidth_bps = 0.0;
  double bus_pct = 0.0;
  std::string note;

  friend bool operator==(const EndpointBandwidth&, const EndpointBandwidth&) = default;
};

}  // namespace varnokt
