/*
 * Completes Plug and Play records with descriptor and bus data from the hub walk. Both lists are
 * matched on a single 32-bit VID:PID key.
 */
#include "usb/enumerate/merge.h"

#include <unordered_map>

namespace varnokt {
namespace {

// Puts the VID in the high 16 bits and the PID in the low 16; VID 0x046D with PID 0xC52B gives
// 0x046DC52B.
std::uint32_t vid_pid_key(const UsbDevice& d) { return (std::uint32_t{d.vid} << 16) | d.pid; }

void complete_from(UsbDevice& rec, const UsbDevice& match) {
  rec.descriptor = match.descriptor;
  rec.configs = match.configs;
  rec.extra_strings = match.extra_strings;
  rec.hub_path = match.hub_path;
  rec.port = match.port;
  rec.port_chain = match.port_chain;
  rec.speed = match.speed;
  rec.winusb_path = match.winusb_path;
  // Names are only filled in where the Plug and Play record lacks them, so a friendly-name product
  // is kept.
  if (!rec.manufacturer) rec.manufacturer = match.manufacturer;
  if (!rec.product) rec.product = match.product;
  if (!rec.serial) rec.serial = match.serial;
}

}  // namespace

std::vector<UsbDevice> merge_hub_walk(std::vector<UsbDevice> preliminary, const std::vector<UsbDevice>& walked) {
  std::unordered_map<std::uint32_t, const UsbDevice*> first_by_pair;
  // try_emplace keeps the earliest walked record for each pair. The stored pointers stay valid
  // because `walked` is not changed during the call.
  for (const auto& w : walked) first_by_pair.try_emplace(vid_pid_key(w), &w);
  for (auto& rec : preliminary)
    if (auto it = first_by_pair.find(vid_pid_key(rec)); it != first_by_pair.end()) complete_from(rec, *it->second);
  return preliminary;
}

}  // namespace varnokt
