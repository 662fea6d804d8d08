// Every parser of bytes that come from a device, from a system program's
// output or from a file the user opens, fed valid inputs cut at every
// length, with single bytes set to 0, 1 and 0xFF, with each descriptor cut
// short, and then mutated at random. Under the sanitizers a read past the
// bytes given, an overflow or a hang shows here; the test itself asks only
// that each parser returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_syntax.h"
#include "firmware/dfu.h"
#include "firmware/firmware_format.h"
#include "probe/ccid_messages.h"
#include "probe/generic.h"
#include "probe/hid.h"
#include "probe/imaging.h"
#include "probe/mass_storage.h"
#include "probe/printer.h"
#include "session/session_json.h"
#include "support/bytes.h"
#include "support/json_escapes.h"
#include "support/text.h"
#include "tools/bandwidth.h"
#include "tools/driver_query.h"
#include "tools/power_status.h"
#include "tools/wmi.h"
#include "tree/class_descriptors.h"
#include "tree/descriptor_tree.h"
#include "usb/classes/device_info.h"
#include "usb/device/interface_path_map.h"
#include "usb/enumerate/pnp_list.h"
#include "usb/hub/config_descriptor.h"

// A namespace of its own: in a unity build the helpers' short names meet
// those of the other tests in the batch.
namespace varnokt::device_bytes_random {
namespace {

// Random mutants of each seed; raise it to search harder.
constexpr int kMutantsPerSeed = 120;

using Input = std::span<const std::uint8_t>;

// A view of the same bytes as characters, with no copy; it lives only as long as b's storage.
std::string_view as_text(Input b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Joins the runs in order into one buffer.
Bytes cat(std::initializer_list<Bytes> runs) {
  Bytes out;
  for (const Bytes& p : runs) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// --- Seeds ---------------------------------------------------------------

const Bytes kConfigHeader{9, 2, 0, 0, 1, 1, 0, 0x80, 50};
// A nine-byte interface descriptor with alternate setting 0 and string index 0.
Bytes interface_descriptor(std::uint8_t number, std::uint8_t endpoints, std::uint8_t cls, std::uint8_t sub,
                           std::uint8_t proto) {
  return {9, 4, number, 0, endpoints, cls, sub, proto, 0};
}
// wMaxPacketSize is stored low byte first, so 1024 becomes 0x00, 0x04.
Bytes endpoint_descriptor(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet,
                          std::uint8_t interval) {
  const auto low = static_cast<std::uint8_t>(max_packet & 0xFF);
  const auto high = static_cast<std::uint8_t>(max_packet >> 8);
  return {7, 5, address, attributes, low, high, interval};
}
const Bytes kHidDescriptor{9, 0x21, 0x11, 0x01, 0, 1, 0x22, 0x32, 0};
const Bytes kDfuDescriptor{9, 0x21, 0x0B, 0xFF, 0x00, 0x00, 0x04, 0x1A, 0x01};
const Bytes kIad{8, 0x0B, 0, 2, 0x0E, 3, 0, 0};
const Bytes kCompanion{6, 0x30, 15, 0, 0, 0};

// Starts as 54 zero bytes, then sets bLength, the type and three little-endian fields at their
// offsets.
Bytes ccid_descriptor() {
  Bytes d(54, 0);
  d[0] = 54;
  d[1] = 0x21;
  put_le16(d, 2, 0x0110);       // bcdCCID
  put_le32(d, 40, 0x000404BA);  // dwFeatures
  put_le32(d, 44, 271);         // dwMaxMessageLength
  return d;
}

// Three configuration chains, each led by kConfigHeader. The endpoint attributes 3, 2 and 0x0D
// give interrupt, bulk and isochronous transfer types, and each bulk endpoint is followed by a
// companion descriptor.
std::vector<Bytes> config_seeds() {
  return {
      cat({kConfigHeader, interface_descriptor(0, 1, 3, 1, 2), kHidDescriptor, endpoint_descriptor(0x81, 3, 4, 10)}),
      cat({kConfigHeader, kIad, interface_descriptor(0, 2, 0x0B, 0, 0), ccid_descriptor(),
           endpoint_descriptor(0x81, 2, 1024, 0), kCompanion, endpoint_descriptor(0x02, 2, 1024, 0), kCompanion,
           interface_descriptor(1, 0, 0xFE, 1, 2), kDfuDescriptor}),
      cat({kConfigHeader, interface_descriptor(0, 1, 1, 2, 0), Bytes{7, 0x24, 1, 1, 1, 1, 0},
           endpoint_descriptor(0x01, 0x0D, 0x1400, 4), Bytes{7, 0x25, 1, 0, 0, 0, 0}}),
  };
}

// The last seed puts a five-byte descriptor before the HID one, so readers must step over a
// descriptor of another type.
std::vector<Bytes> class_descriptor_seeds() {
  return {kHidDescriptor, kDfuDescriptor, ccid_descriptor(), cat({Bytes{5, 0x24, 0, 0x10, 1}, kHidDescriptor})};
}

std::vector<Bytes> report_descriptor_seeds() {
  return {
      {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29,
       0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05,
       0x81, 0x03, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95,
       0x02, 0x81, 0x06, 0xC0, 0xC0},
      {0x06, 0x00, 0xFF, 0x0B, 0x01, 0x00, 0x0C, 0x00, 0x27, 0xFF, 0xFF, 0x00, 0x00, 0xFE, 0x02, 0x10, 0xAA, 0xBB},
  };
}

std::vector<Bytes> ccid_reply_seeds() {
  return {
      {0x80, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06,
       0x03},
      {0x80, 0x02, 0, 0, 0, 0, 1, 0x40, 0xFE, 0, 0x90, 0x00},
  };
}

// Writes each UTF-16 code unit low byte first and adds no terminator, so characters beyond the BMP
// stay as two units.
Bytes utf16le(std::u16string_view text) {
  Bytes out;
  for (char16_t u : text) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return out;
}

// The first header byte is set to the total length, 12 plus the payload size. The string inside
// starts with a count of 6: five characters and the zero unit.
std::vector<Bytes> ptp_seeds() {
  const Bytes manufacturer = cat({Bytes{6}, utf16le(u"Nikon"), Bytes{0, 0}});
  const Bytes payload = cat({Bytes{0x64, 0, 6, 0, 0, 0, 0x64, 0, 0}, manufacturer});
  Bytes header{0, 0, 0, 0, 2, 0, 0x01, 0x10, 2, 0, 0, 0};
  header[0] = static_cast<std::uint8_t>(12 + payload.size());
  return {cat({header, payload})};
}

// The second seed starts with the four letters "USBS".
std::vector<Bytes> inquiry_seeds() {
  return {cat({Bytes{0x00, 0x80, 0x04, 0x02, 0x1F, 0, 0, 0}, bytes_of("SanDisk Cruzer Blade    1.00")}),
          cat({bytes_of("USBS"), Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1}})};
}

// The first seed leads with a two-byte big-endian length that counts itself plus the id text. The
// second seed's 0xFFFF length claims far more bytes than follow, and its values have extra spaces,
// and one is empty.
std::vector<Bytes> printer_id_seeds() {
  const std::string_view id = "MFG:Hewlett-Packard;MDL:LaserJet 1020;CMD:PCL,PJL;CLS:PRINTER;DES:HP LaserJet 1020;";
  return {cat({Bytes{0, static_cast<std::uint8_t>(2 + id.size())}, bytes_of(id)}),
          cat({Bytes{0xFF, 0xFF}, bytes_of("MANUFACTURER: Brother ;MODEL:  HL-2030\xC2\xA0;SN:;")})};
}

// Four short inputs, the last of them eight 0xFF bytes.
std::vector<Bytes> firmware_seeds() {
  return {{1, 2, 3, 4}, {0x7F, 0x45, 0x4C, 0x46, 1, 1, 1}, {0x50, 0x4B, 0x03, 0x04, 0x14}, Bytes(8, 0xFF)};
}

std::vector<Bytes> pnp_seeds() {
  return {
      bytes_of(R"([{"FriendlyName":"USB Optical Mouse","InstanceId":"USB\\VID_046D&PID_C077\\5&1A2B&0&1",)"
               R"("Class":"USB","Status":"OK"},{"FriendlyName":"Receiver \uD83D\uDE00 \uD800",)"
               R"("InstanceId":"USB\\VID_046D\u0026PID_C52B\u0026MI_00\\7\u00261"}])"),
      bytes_of(R"({"FriendlyName":null,"InstanceId":"usb\\vid_+46d&pid_c077\\x","Nested":[[[{}]]]})"),
  };
}

// UTF-16 text with a pair beyond the BMP, text with lone surrogate units, and raw bytes with
// leading and trailing spaces.
std::vector<Bytes> string_descriptor_seeds() {
  return {utf16le(u"SanDisk \u00C9\u03A3 \U0001F600"), utf16le(u"A\xD800" u"B\xDC00" u"C"),
          bytes_of("  Cruzer\xE2\x80\x83\xCE\xA3\xCF\x82 \xED\xA0\x80\xF0\x9F\x98\x80  ")};
}

// key=value lines ending in CRLF, a table ending in a lone carriage return, and path lines
// followed by a quoted string with surrogate escapes.
std::vector<Bytes> program_output_seeds() {
  return {
      bytes_of("INF=oem12.inf\r\nDRV=6.1.7600.16385\r\nSVC=WinUSB\r\n"),
      bytes_of("STATUS=OK\r\nSELSUSP=1\r\n"),
      bytes_of("\r\nFriendlyName      Status InstanceId\r\n------------      ------ ----------\r\n"
               "USB Root Hub      OK     USB\\ROOT_HUB30\\4&1\r\n\r"),
      bytes_of("\\\\?\\usb#vid_046d&pid_c077#5&1a2b&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}\n"
               "\\\\?\\usb#vid_0781&pid_5567&mi_00#4c53#{x}\n\"name \\uD800\\uDC00\\u0041\\uDC00\""),
  };
}

// The first seed is whatever session_to_json writes for a filled Session, so the reader starts
// from the writer's own output. The second, written by hand, adds nulls, -0.0, 1e3 and the largest
// uint64.
std::vector<Bytes> session_seeds() {
  Session s;
  s.saved_at = "epoch+19675d 22:13:20 UTC";
  s.device = {1, 4, 4, 0x0781, 0x5567, "2.0", UsbClass::MassStorage, 8, 6, 0x50, "SanDisk", std::nullopt, "",
              "High", 1};
  s.log_lines = {"=== Device ===", "say \"hi\"\t\xE2\x86\x92"};
  s.bandwidth = {{0x81, "IN", "Interrupt", 8, 1000, 64000.5, 0.5, "Polled every 1000µs"}};
  s.transfers = {{1700000000123, "IN", 0, 6, 9, "5b30", "ctrl 80 06 0100 0000 18"}};
  return {
      bytes_of(session_to_json(s)),
      bytes_of(R"(["t",[1,2,3,4,5,"2.0",{"Hid":null},3,0,0,null,"x\ud83d\ude00",null,"Full",1],[],)"
               R"([[1,"OUT","Bulk",64,125,1e3,-0.0,""]],[[0,"IN",129,null,18446744073709551615,"",""]]])"),
  };
}

// Tokens of the text formats (JSON, program lines, device ids, UTF-8 edges),
// inserted whole into text inputs.
constexpr std::array<std::string_view, 28> kTextTokens{
    "{", "}", "[", "]", "\"", ",", ":", "\\", "\\u", "\\uD800", "\\uDC00", "null", "-", "1e999", "0.5", "\n", "\r\n",
    ";", "=", "#", "VID_", "PID_", "&MI_", "INF=", "\xED\xA0\x80", "\xF0\x9F\x98\x80", "\xCE\xA3", "\xC2"};

// --- Parsers ---------------------------------------------------------------

// A configuration descriptor and everything that reads the parsed record.
void config_descriptor(Input b) {
  // Parses b into the single configuration of an otherwise default device, then passes that record
  // to every reader below.
  UsbDevice device;
  device.configs.push_back(parse_config_descriptor(b));
  // The tree and bandwidth rows are built once at full speed and once at high speed.
  for (UsbSpeed speed : {UsbSpeed::Full, UsbSpeed::High}) {
    device.speed = speed;
    (void)build_descriptor_tree(device);
    (void)bandwidth_rows(device);
  }
  (void)descriptor_dump_lines(device, 0x046D, 0xC077);
  (void)to_device_info(device);
  (void)find_dfu_interface(device);
  // front() is valid because exactly one configuration was pushed. Each interface's extra bytes
  // also go to the readers of single class descriptors.
  for (const InterfaceInfo& iface : device.configs.front().interfaces) {
    (void)hid_report_descriptor_length(iface.extra);
    (void)dfu_transfer_size(iface.extra);
    (void)ccid_descriptor_lines(iface.extra);
  }
}

// The extra bytes of an interface, read as each class that decodes them.
void class_descriptors(Input b) {
  struct Triple {
    std::uint8_t cls, sub, proto;
  };
  // The same bytes are decoded under the HID, smart card, application-specific and printer triples
  // from the class table.
  for (const Triple t : {Triple{0x03, 1, 2}, Triple{0x0B, 0, 0}, Triple{0xFE, 1, 2}, Triple{0x07, 1, 2}})
    (void)decode_interface_descriptors(b, t.cls, t.sub, t.proto);
  (void)hid_report_descriptor_length(b);
  (void)dfu_transfer_size(b);
  (void)ccid_descriptor_lines(b);
}

void report_descriptor(Input b) { (void)report_descriptor_lines(b); }

void ccid_reply(Input b) {
  if (b.size() >= kCcidHeaderSize) (void)ccid_reply_header(b);  // the probe checks this much first
  // Reads a data part, when the reply yields one, as ATR bytes, then reads the whole input as ATR
  // bytes too.
  if (const auto data = ccid_reply_data(b)) (void)atr_prefix_lines(*data);
  (void)atr_prefix_lines(b);
}

void ptp_device_info(Input b) { (void)ptp_device_info_lines(b); }

// The same bytes are read both as inquiry data and as a status wrapper.
void inquiry(Input b) {
  (void)inquiry_texts(b);
  (void)status_wrapper_status(b);
}

void printer_id(Input b) {
  // Parses the id text taken from the bytes and formats each field, then parses the raw bytes as
  // fields without that step, and finally reads them as a printer list.
  for (const auto& [label, value] : ieee1284_fields(ieee1284_id_text(b))) (void)ieee1284_field_line(label, value);
  (void)ieee1284_fields(as_text(b));
  (void)printer_list_lines(b);
}

void firmware(Input b) {
  (void)classify_firmware(b);
  (void)is_blank_flash(b);
  (void)firmware_version_text(b);
}

void pnp_list(Input b) { (void)parse_pnp_list(b); }

// A string descriptor's text, and what the program does with device text.
void string_descriptor(Input b) {
  // Decodes all of b, then again through read_zero_ended_utf16le with a limit of 130.
  const std::string text = utf16le_to_utf8(b);
  (void)utf16_to_utf8(read_zero_ended_utf16le(b, 130));
  // The text helpers get both the decoded text and the raw bytes as text, so they see well-formed
  // UTF-8 as well as arbitrary bytes.
  for (const std::string_view s : {std::string_view(text), as_text(b)}) {
    (void)trim(s);
    (void)trim_end(s);
    (void)utf8_lossy(s);
    (void)is_valid_utf8(s);
    (void)unicode_lower(s);
    (void)utf8_to_utf16(s);
    (void)pad_right(s, 20);
    (void)split_at_white_space(s);
  }
}

void program_output(Input b) {
  const std::string_view text = as_text(b);
  (void)parse_driver_output(text);
  (void)parse_power_output(text);
  // Path lists come one per line, so the non-empty lines feed build_interface_path_map.
  const std::vector<std::string> lines = non_empty_lines(text);
  (void)build_interface_path_map(lines);
  (void)split_lines(text);
  (void)replace_unpaired_surrogate_escapes(text);
  (void)decode_hex(text);
}

void session_file(Input b) { (void)session_from_json(as_text(b)); }

// run takes one input. text switches the mutator to inserting whole text tokens, and descriptors
// turns on the cut-short descriptor cases.
struct Parser {
  const char* name;
  void (*run)(Input);
  std::vector<Bytes> seeds;
  bool text = false;         // mutants also get the text formats' tokens
  bool descriptors = false;  // a chain of descriptors, each led by its bLength
};

// Built once on the first call; ValuesIn copies each entry into its test parameter.
const std::vector<Parser>& parsers() {
  static const std::vector<Parser> table{
      {"config_descriptor", config_descriptor, config_seeds(), false, true},
      {"class_descriptors", class_descriptors, class_descriptor_seeds(), false, true},
      {"report_descriptor", report_descriptor, report_descriptor_seeds()},
      {"ccid_reply", ccid_reply, ccid_reply_seeds()},
      {"ptp_device_info", ptp_device_info, ptp_seeds()},
      {"inquiry", inquiry, inquiry_seeds()},
      {"printer_id", printer_id, printer_id_seeds(), true},
      {"firmware", firmware, firmware_seeds()},
      {"pnp_list", pnp_list, pnp_seeds(), true},
      {"string_descriptor", string_descriptor, string_descriptor_seeds(), true},
      {"program_output", program_output, program_output_seeds(), true},
      {"session_file", session_file, session_seeds(), true},
  };
  return table;
}

// --- Mutations -------------------------------------------------------------

class Mutator {
 public:
  // A fixed seed gives the same mutants on every run, so a failure can be reproduced.
  Mutator(unsigned seed, bool text) : random_(seed), text_(text) {}

  // Applies one to six mutations to a copy of seed.
  Bytes mutant(const Bytes& seed) {
    Bytes b = seed;
    for (std::size_t n = 1 + below(6); n > 0; --n) mutate(b);
    return b;
  }

 private:
  // Uniform over 0 to n−1, so n must be at least 1; every call passes a size plus 1 or a positive
  // constant.
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::uint8_t any_byte() { return static_cast<std::uint8_t>(below(256)); }

  void mutate(Bytes& b) {
    static constexpr std::array<std::uint8_t, 8> kEdges{0, 1, 2, 7, 9, 0x7F, 0x80, 0xFF};
    // at ranges over 0 to size, so inserts can land at the end; the two cases that change a byte
    // do nothing when at equals size.
    const std::size_t at = below(b.size() + 1);
    switch (below(7)) {
      case 0:
        if (at < b.size()) b[at] ^= static_cast<std::uint8_t>(1u << below(8));
        break;
      case 1:
        if (at < b.size()) b[at] = kEdges[below(kEdges.size())];
        break;
      // Cuts the buffer at at: 0 empties it, and size leaves it unchanged.
      case 2: b.resize(at); break;
      case 3:
        for (std::size_t n = 1 + below(16); n > 0; --n) b.push_back(any_byte());
        break;
      case 4:
        // Erases one to eight bytes from at, clamped to the end; when at equals size, nothing is
        // erased.
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + 1 + below(8))));
        break;
      case 5: {  // a copy of a stretch elsewhere: repeated descriptors and items
        const std::size_t from = below(b.size() + 1);
        // The stretch is copied out before the insert, because inserting a range of b into b
        // itself would invalidate the source iterators.
        const Bytes stretch(b.begin() + static_cast<std::ptrdiff_t>(from),
                            b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), from + 1 + below(24))));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), stretch.begin(), stretch.end());
        break;
      }
      // below(7) returns 0 to 6, so this branch is case 6: it inserts a text token or a single
      // random byte.
      default:
        if (text_) {
          const std::string_view token = kTextTokens[below(kTextTokens.size())];
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), token.begin(), token.end());
        } else {
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), any_byte());
        }
    }
  }

  std::mt19937 random_;
  bool text_;
};

// Lets gtest print a parser by its name instead of the bytes of the struct.
void PrintTo(const Parser& parser, std::ostream* out) { *out << parser.name; }

// In a block of exactly its size, so that the sanitizer sees a read one byte
// past it (a vector's spare capacity would hide it).
void run_exact(const Parser& parser, Input bytes) {
  // make_unique_for_overwrite leaves the block uninitialised; the copy then fills every byte of
  // it.
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  parser.run(Input(block.get(), bytes.size()));
}

class Parsers : public ::testing::TestWithParam<Parser> {};

// The start of every descriptor in a chain of whole ones, up to the first
// that does not fit.
std::vector<std::size_t> descriptor_starts(const Bytes& chain, std::size_t first) {
  std::vector<std::size_t> starts;
  // Stops when fewer than two bytes remain, when bLength is under 2 (a length of 0 would never
  // advance), or when the descriptor runs past the end. For a chain starting 9, … the next start
  // is 9.
  for (std::size_t at = first; at + 2 <= chain.size() && chain[at] >= 2 && at + chain[at] <= chain.size();
       at += chain[at])
    starts.push_back(at);
  return starts;
}

// For each seed, the test runs every prefix, then each byte set to 0, 1 and 0xFF (skipped for text
// parsers), then each descriptor cut short, then the random mutants.
TEST_P(Parsers, ReturnOnAnyInput) {
  const Parser& parser = GetParam();
  // Each parser gets a new mutator with the same seed, so its mutants do not depend on the order
  // the tests run in.
  Mutator mutator(20240611u, parser.text);
  for (const Bytes& seed : parser.seeds) {
    for (std::size_t length = 0; length <= seed.size(); ++length) run_exact(parser, Input(seed).first(length));
    // Length and count bytes at their edges; text has none.
    if (!parser.text)
      for (std::size_t at = 0; at < seed.size(); ++at)
        for (const std::uint8_t value : std::array<std::uint8_t, 3>{0x00, 0x01, 0xFF}) {
          Bytes b = seed;
          b[at] = value;
          run_exact(parser, b);
        }
    // Each descriptor cut short with its bLength saying so and nothing after
    // it: one shorter than its decoder assumes ends where the bytes do.
    if (parser.descriptors)
      for (const std::size_t at : descriptor_starts(seed, 0))
        for (std::size_t length = 2; length <= seed[at]; ++length) {
          // Keeps the chain up to a cut descriptor and rewrites its bLength to the kept size: a
          // descriptor at 9 cut to length 2 gives 11 bytes, with b[9] set to 2.
          Bytes b(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(at + length));
          b[at] = static_cast<std::uint8_t>(length);
          run_exact(parser, b);
        }
    // Half the rounds go on from the mutant before, so that changes add up.
    Bytes mutant = seed;
    for (int round = 0; round < kMutantsPerSeed; ++round) {
      // Even rounds restart from the seed. Odd rounds build on the last mutant unless it has grown
      // past 4 × seed size + 64 bytes, which is 264 for a 50-byte seed.
      mutant = mutator.mutant(round % 2 == 0 || mutant.size() > 4 * seed.size() + 64 ? seed : mutant);
      run_exact(parser, mutant);
    }
  }
}

// Each parser becomes its own test, named after it.
INSTANTIATE_TEST_SUITE_P(DeviceBytesRandom, Parsers, ::testing::ValuesIn(parsers()),
                         [](const ::testing::TestParamInfo<Parser>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace varnokt::device_bytes_random
