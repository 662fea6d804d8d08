// The simulated class devices. Every container, wrapper and message a model
// expects is built here from its own copy of the protocol's layout, never
// from the program's code, so that a wrong byte on either side shows.
#include "platform/sim/class_devices.h"

#include <algorithm>

#include "support/bytes.h"

namespace varnokt::sim {
namespace {

// Writes v low byte first: 0x0B gives 0B 00 00 00.
Bytes le_u32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// --- PTP ---

constexpr std::uint16_t kCommandBlock = 1, kDataBlock = 2, kResponseBlock = 3;

// A 12-byte header holds the total length, container type, code and transaction ID, followed by
// the payload. OpenSession's four-byte payload makes a 16-byte container whose length field reads
// 16.
Bytes ptp_container(std::uint16_t type, std::uint16_t code, std::uint32_t transaction, const Bytes& payload) {
  Bytes c(12 + payload.size(), 0);
  put_le32(c, 0, static_cast<std::uint32_t>(c.size()));
  put_le16(c, 4, type);
  put_le16(c, 6, code);
  put_le32(c, 8, transaction);
  std::copy(payload.begin(), payload.end(), c.begin() + 12);
  return c;
}

// A PTP string: a count of UTF-16 units with the closing zero, then the units.
void ptp_string(Bytes& to, std::u16string_view text) {
  // An empty text is the single count byte 0, with no units and no closing zero.
  if (text.empty()) {
    to.push_back(0);
    return;
  }
  // The count is one byte and includes the closing zero. A ten-unit text gives 11, then 20 unit
  // bytes low byte first, then two zero bytes; texts of 255 units or more wrap the count.
  to.push_back(static_cast<std::uint8_t>(text.size() + 1));
  for (char16_t u : text) {
    to.push_back(static_cast<std::uint8_t>(u & 0xFF));
    to.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  to.push_back(0);
  to.push_back(0);
}

// A 32-bit count, then each code low byte first: {0x3801} gives 01 00 00 00 01 38.
void ptp_u16_array(Bytes& to, std::initializer_list<std::uint16_t> codes) {
  append(to, le_u32(static_cast<std::uint32_t>(codes.size())));
  for (std::uint16_t c : codes) {
    to.push_back(static_cast<std::uint8_t>(c & 0xFF));
    to.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

// --- Bulk-only transport ---

const Bytes kInquiryWrapper{0x55, 0x53, 0x42, 0x43, 0x01, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00,
                            0x00, 0x80, 0x00, 0x06, 0x12, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// 13 bytes: the USBS signature, the tag and residue little-endian, then the status byte.
Bytes status_wrapper(std::uint32_t tag, std::uint32_t residue, std::uint8_t status) {
  Bytes w{'U', 'S', 'B', 'S'};
  append(w, le_u32(tag));
  append(w, le_u32(residue));
  w.push_back(status);
  return w;
}

// --- CCID ---

constexpr std::uint8_t kNoIccCommandFailed = 0x42;  // bmICCStatus 2, bmCommandStatus 1
constexpr std::uint8_t kIccMute = 0xFE;

// A ten-byte header (0x80, the data length, slot 0, the sequence, status, error, a zero byte),
// then the data.
Bytes data_block(std::uint8_t sequence, std::uint8_t status, std::uint8_t error, const Bytes& data) {
  Bytes m{0x80};
  append(m, le_u32(static_cast<std::uint32_t>(data.size())));
  for (std::uint8_t b : {std::uint8_t{0}, sequence, status, error, std::uint8_t{0}}) m.push_back(b);
  append(m, data);
  return m;
}

// An XfrBlock for slot 0 whose length field matches its APDU exactly.
std::optional<Bytes> xfr_block_apdu(const Bytes& m) {
  // The length at bytes 1 to 4 must equal the bytes after the ten-byte header, so a 15-byte
  // message needs 5. Shorter or mismatched messages are refused.
  if (m.size() < 10 || m[0] != 0x6F || le32(m, 1) != m.size() - 10) return std::nullopt;
  // Byte 6, the sequence, is left unchecked so that any value can be echoed back.
  if (m[5] != 0 || m[7] != 0 || m[8] != 0 || m[9] != 0) return std::nullopt;
  return Bytes(m.begin() + 10, m.end());
}

}  // namespace

// Only the dataset is built here; speak_ptp sends camera.device_info inside a data container.
Bytes ptp_canon_device_info() {
  Bytes d;
  d.push_back(0x64);  // StandardVersion 100
  d.push_back(0x00);
  append(d, le_u32(0x0000000B));  // VendorExtensionID: Canon
  d.push_back(0x64);              // VendorExtensionVersion 100
  d.push_back(0x00);
  ptp_string(d, u"");
  d.push_back(0);  // FunctionalMode: standard
  d.push_back(0);
  ptp_u16_array(d, {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1007, 0x1008, 0x1009, 0x100A, 0x100B,
                    0x100C, 0x100D, 0x100E, 0x1014, 0x1015, 0x1016, 0x101B, 0x9101, 0x9102, 0x9103});
  ptp_u16_array(d, {0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x400C, 0x400D});
  ptp_u16_array(d, {0x5001, 0xD402, 0xD406, 0xD407});
  ptp_u16_array(d, {0x3801});
  ptp_u16_array(d, {0x3801, 0x3000, 0xB103, 0xB101, 0x3001});
  ptp_string(d, u"Canon Inc.");
  ptp_string(d, u"Canon EOS 600D");
  ptp_string(d, u"3-1.0.2");
  ptp_string(d, u"C4F81A2B3C4D");
  return d;
}

std::shared_ptr<ModelLog> speak_ptp(Device& d, const PtpCamera& camera, std::uint8_t out, std::uint8_t in) {
  auto log = std::make_shared<ModelLog>();
  // Shared, so that every copy of the write handler sees one session state.
  auto session_open = std::make_shared<bool>(false);
  // The commands are matched byte for byte, so only these transaction IDs (1, 2 and 3) are
  // recognised. Any other write to out is logged as rejected.
  const Bytes open_session = ptp_container(kCommandBlock, 0x1002, 1, le_u32(1));
  const Bytes get_device_info = ptp_container(kCommandBlock, 0x1001, 2, {});
  const Bytes close_session = ptp_container(kCommandBlock, 0x1003, 3, {});
  d.winusb.on_write = [=](Device& dev, std::uint8_t pipe, const Bytes& data) {
    if (pipe != out) return;
    auto& queue = dev.winusb.in_queues[in];
    auto respond = [&](std::uint16_t code, std::uint32_t transaction) {
      queue.push_back(ptp_container(kResponseBlock, code, transaction, {}));
    };
    if (data == open_session) {
      // A second OpenSession while a session is open gets 0x201E, and a CloseSession without one
      // gets 0x2003.
      respond(*session_open ? 0x201E : 0x2001, 1);
      *session_open = true;
    } else if (data == get_device_info) {
      // With silent_on_device_info, nothing is queued: neither data nor a response.
      if (camera.silent_on_device_info) return;
      if (!camera.info_without_data) queue.push_back(ptp_container(kDataBlock, 0x1001, 2, camera.device_info));
      respond(camera.info_without_data ? 0x2002 : 0x2001, 2);
    } else if (data == close_session) {
      respond(*session_open ? 0x2001 : 0x2003, 3);
      *session_open = false;
    } else {
      log->rejected.push_back(data);
    }
  };
  return log;
}

BulkOnlyDisk flash_disk(const std::string& vendor, const std::string& product, const std::string& revision) {
  BulkOnlyDisk disk;
  disk.inquiry = {0x00, 0x80, 0x04, 0x02, 0x1F, 0x00, 0x00, 0x00};  // removable, SPC-2, 31 more bytes
  // Cuts or pads the text with spaces to width, so vendor 8, product 16 and revision 4 bring the
  // inquiry to 36 bytes. A five-character vendor gets three spaces.
  auto field = [&](const std::string& text, std::size_t width) {
    std::string padded = text.substr(0, width);
    padded.resize(width, ' ');
    disk.inquiry.insert(disk.inquiry.end(), padded.begin(), padded.end());
  };
  field(vendor, 8);
  field(product, 16);
  field(revision, 4);
  return disk;
}

std::shared_ptr<ModelLog> speak_bulk_only(Device& d, const BulkOnlyDisk& disk, std::uint8_t out, std::uint8_t in) {
  auto log = std::make_shared<ModelLog>();
  d.winusb.on_write = [=](Device& dev, std::uint8_t pipe, const Bytes& data) {
    if (pipe != out) return;
    if (data != kInquiryWrapper) {
      log->rejected.push_back(data);
      return;
    }
    auto& queue = dev.winusb.in_queues[in];
    if (disk.status_in_place_of_data) {
      // Sends no data, only a status of 1 with a residue of 36, the full inquiry length.
      queue.push_back(status_wrapper(1, 36, 1));
      return;
    }
    // The bytes sent are capped by inquiry_sent, the inquiry size and 36, and the residue is the
    // rest: an inquiry_sent of 20 gives 20 bytes and a residue of 16. When nothing is sent, no
    // data packet is queued.
    const std::size_t sent = std::min({disk.inquiry_sent, disk.inquiry.size(), std::size_t{36}});
    if (sent > 0) queue.emplace_back(disk.inquiry.begin(), disk.inquiry.begin() + static_cast<std::ptrdiff_t>(sent));
    queue.push_back(status_wrapper(1, static_cast<std::uint32_t>(36 - sent), 0));
  };
  return log;
}

Bytes ccid_class_descriptor(std::uint16_t bcd_ccid, std::uint32_t features, std::uint32_t max_message) {
  // Any field not written below stays zero.
  Bytes d(54, 0);
  d[0] = 54;
  d[1] = 0x21;
  put_le16(d, 2, bcd_ccid);
  d[4] = 0;              // one slot
  d[5] = 0x07;           // 5 V, 3 V, 1.8 V
  put_le32(d, 6, 0x03);  // T=0, T=1
  put_le32(d, 10, 4000);
  put_le32(d, 14, 8000);
  put_le32(d, 19, 10752);
  put_le32(d, 23, 344086);
  put_le32(d, 28, 254);
  put_le32(d, 40, features);
  put_le32(d, 44, max_message);
  d[48] = 0xFF;
  d[49] = 0xFF;
  d[53] = 1;
  return d;
}

std::shared_ptr<ModelLog> speak_ccid(Device& d, const CcidReader& reader, std::uint8_t out, std::uint8_t in) {
  auto log = std::make_shared<ModelLog>();
  // A slot-0 power-on message with every other field zero, matched exactly.
  const Bytes power_on{0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  d.winusb.on_write = [=](Device& dev, std::uint8_t pipe, const Bytes& data) {
    if (pipe != out) return;
    auto& queue = dev.winusb.in_queues[in];
    if (data == power_on) {
      // power_on_reply takes precedence over atr; with neither, the reply reports no card and a
      // mute card.
      if (reader.power_on_reply)
        queue.push_back(*reader.power_on_reply);
      else if (reader.atr)
        queue.push_back(data_block(0, 0, 0, *reader.atr));
      else
        queue.push_back(data_block(0, kNoIccCommandFailed, kIccMute, {}));
      return;
    }
    const auto apdu = xfr_block_apdu(data);
    if (!apdu) {
      log->rejected.push_back(data);
      return;
    }
    // The command's sequence byte is echoed in the reply.
    const std::uint8_t sequence = data[6];
    // xfr_reply replaces every APDU answer, and without an ATR the card is mute. Otherwise the
    // APDU is looked up exactly in card_replies, and an unknown one gets 6D 00.
    if (reader.xfr_reply) {
      queue.push_back(*reader.xfr_reply);
    } else if (!reader.atr) {
      queue.push_back(data_block(sequence, kNoIccCommandFailed, kIccMute, {}));
    } else {
      auto it = reader.card_replies.find(*apdu);
      queue.push_back(data_block(sequence, 0, 0, it == reader.card_replies.end() ? Bytes{0x6D, 0x00} : it->second));
    }
  };
  return log;
}

Bytes dfu_functional_descriptor(std::uint16_t transfer_size) {
  // Can download, can upload, manifestation tolerant; detach time-out 255 ms; DFU 1.1.
  Bytes d{9, 0x21, 0x0B, 0xFF, 0x00, 0, 0, 0x10, 0x01};
  // Little-endian at bytes 5 and 6: 2048 gives 0x00, 0x08.
  put_le16(d, 5, transfer_size);
  return d;
}

std::shared_ptr<DfuLog> speak_dfu(Device& d, const DfuMemory& memory) {
  auto log = std::make_shared<DfuLog>();
  log->state = memory.state;
  // Shared between copies of the handler. A negative count is never decremented, so the chosen
  // block then stalls on every read.
  auto stalls = std::make_shared<int>(memory.stalls);
  auto mem = std::make_shared<const DfuMemory>(memory);  // one image, however often the device is copied
  constexpr std::uint8_t kIdle = 2, kUploadIdle = 9;
  d.winusb.on_control = [log, stalls, mem](Device&, const ControlKey& key, const Bytes&,
                                           bool& stall) -> std::optional<Bytes> {
    const DfuMemory& m = *mem;
    // A request for another interface gets nullopt and leaves state and cursor untouched.
    if (key.index != m.interface_number) return std::nullopt;
    // Aborts and uploads are served only in the kIdle or kUploadIdle state; in any other state
    // they stall.
    const bool ready = log->state == kIdle || log->state == kUploadIdle;
    // Answered in every state, with the current state in byte 4.
    if (key.request_type == 0xA1 && key.request == 0x03 && key.value == 0)  // DFU_GETSTATUS
      return Bytes{0x00, 0x00, 0x00, 0x00, log->state, 0x00};
    if (key.request_type == 0x21 && key.request == 0x06 && key.value == 0) {  // DFU_ABORT
      if (!ready) {
        stall = true;
        return std::nullopt;
      }
      ++log->aborts;
      // abort_is_ignored still counts the abort but leaves state and cursor as they were.
      if (m.abort_is_ignored) return Bytes{};
      log->state = kIdle;
      log->cursor = 0;
      return Bytes{};
    }
    if (key.request_type != 0xA1 || key.request != 0x02) return std::nullopt;  // DFU_UPLOAD
    if (!ready) {
      stall = true;
      return std::nullopt;
    }
    const std::size_t block_size = m.transfer_size;
    // With honours_block_number, the offset is the value times the block size, so value 3 and size
    // 2048 give 6144. Otherwise the read continues from the cursor and the value is ignored.
    const std::size_t offset = m.honours_block_number ? std::size_t{key.value} * block_size : log->cursor;
    const std::size_t block = block_size == 0 ? 0 : offset / block_size;
    // A stall still moves the state to kUploadIdle, so a retry of the read is served.
    if (m.stall_at_block == block && *stalls != 0) {
      if (*stalls > 0) --*stalls;
      log->state = kUploadIdle;
      stall = true;
      return std::nullopt;
    }
    // from is clamped to the image size, so n is 0 past the end. With a 4096-byte image and
    // 2048-byte blocks, the third read returns nothing and ends the upload.
    const std::size_t from = std::min(offset, m.image.size());
    const std::size_t n = std::min(block_size, m.image.size() - from);
    ++log->uploads;
    // With a block size of 0, n is never smaller than it, so the state stays kUploadIdle and every
    // reply is empty.
    if (n < block_size) {  // a short block ends the upload
      log->state = kIdle;
      log->cursor = 0;
    } else {
      log->state = kUploadIdle;
      log->cursor = from + n;
    }
    return Bytes(m.image.begin() + static_cast<std::ptrdiff_t>(from),
                 m.image.begin() + static_cast<std::ptrdiff_t>(from + n));
  };
  return log;
}

}  // namespace varnokt::sim
