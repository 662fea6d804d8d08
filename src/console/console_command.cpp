/*
 * Runs one typed console command against the USB device with a given VID and PID, and records it.
 * submit_console_command trims the input. carry_out_console_command enumerates devices, opens the
 * first match, dispatches the tokens through console_reply to the ctrl, bulk-in or bulk-out
 * handler, then closes the device. The reply text is then appended to the capture list as a
 * CapturedTransfer and to the history. Each command opens and closes the device itself, and every
 * outcome, errors included, comes back as reply text.
 */
#include "console/console_command.h"

#include <fmt/format.h>

#include "console/console_syntax.h"
#include "platform/platform.h"
#include "support/hex.h"
#include "support/text.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {
namespace {

// read_pipe takes a size_t, so the 64-bit parsed length must fit it unnarrowed; the assert refuses
// narrower platforms at compile time.
static_assert(sizeof(std::size_t) >= sizeof(std::uint64_t), "a bulk-in length reaches read_pipe unnarrowed");

// Upper bounds handed to parse_console_number for one-byte and two-byte fields.
constexpr std::uint64_t kU8 = 0xFF;
constexpr std::uint64_t kU16 = 0xFFFF;

// Keeps the low 8 bits: 0x1C0 gives 0xC0.
std::uint8_t low_byte(std::uint64_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Non-empty data shows its byte count and lower-case hex: the bytes 12 AB give "[2 bytes] 12ab".
std::string data_reply(const Bytes& data, std::string_view when_empty) {
  if (data.empty()) return std::string(when_empty);
  return fmt::format("[{} bytes] {}", data.size(), hex_lower(data));
}

std::string ctrl(const WinUsbHandle& device, const std::vector<std::string>& t) {
  // The command word plus four fields are required; len is an optional sixth token.
  if (t.size() < 5) return "Usage: ctrl <bmRT> <bReq> <wVal> <wIdx> [len]";
  // bmRequestType and bRequest are read 16 bits wide; the low byte is sent.
  const std::uint8_t request_type = low_byte(parse_console_number(t[1], 16, kU16).value_or(0));
  const std::uint8_t request = low_byte(parse_console_number(t[2], 16, kU16).value_or(0));
  const auto value = static_cast<std::uint16_t>(parse_console_number(t[3], 16, kU16).value_or(0));
  const auto index = static_cast<std::uint16_t>(parse_console_number(t[4], 16, kU16).value_or(0));
  // Without a length an IN request asks for 64 bytes; an OUT request sends
  // no data stage rather than 64 zero bytes the device might store.
  const bool device_to_host = (request_type & 0x80) != 0;
  // Example: "ctrl c0 01 0000 0000" asks for 64 bytes, while "ctrl 40 01 0000 0000" sends no data
  // stage.
  const auto length = static_cast<std::uint16_t>(
      t.size() > 5 ? parse_console_number(t[5], 16, kU16).value_or(0) : (device_to_host ? 64 : 0));
  const auto data = control_transfer(device, request_type, request, value, index, length, kConsoleTimeoutSeconds);
  // Transfer errors become the reply text, just as success does.
  if (!data) return fmt::format("Error: {}", data.error().message);
  return data_reply(*data, "[0 bytes \xE2\x80\x94 empty response]");
}

std::string bulk_in(const WinUsbHandle& device, const std::vector<std::string>& t) {
  if (t.size() < 3) return "Usage: bulk-in <ep_hex> <length>";
  // The endpoint defaults to 0x81 when absent or unparsed; the length is read in decimal, not hex,
  // and defaults to 64.
  const std::uint8_t endpoint = low_byte(parse_console_number(t[1], 16, kU8).value_or(0x81));
  const std::uint64_t length = parse_console_number(t[2], 10, UINT64_MAX).value_or(64);
  const auto data = read_pipe(device, endpoint, static_cast<std::size_t>(length),
                              std::chrono::seconds(kConsoleTimeoutSeconds));
  if (!data) return fmt::format("Error: {}", data.error().message);
  return data_reply(*data, "[0 bytes]");
}

std::string bulk_out(const WinUsbHandle& device, const std::vector<std::string>& t) {
  if (t.size() < 3) return "Usage: bulk-out <ep_hex> <hex_payload>";
  // The OUT endpoint defaults to 0x02.
  const std::uint8_t endpoint = low_byte(parse_console_number(t[1], 16, kU8).value_or(0x02));
  const auto payload = decode_hex(t[2]);
  // If the payload fails to decode as hex, the function returns before anything is written to the
  // pipe.
  if (!payload) return fmt::format("Hex decode error: {}", payload.error().message);
  const auto written = write_pipe(device, endpoint, *payload, kConsoleTimeoutSeconds);
  if (!written) return fmt::format("Error: {}", written.error().message);
  return fmt::format("[sent {} bytes]", *written);
}

}  // namespace

std::string console_reply(const WinUsbHandle& device, const std::vector<std::string>& tokens) {
  // An empty token list gives an empty word, which falls through to the unknown-command reply.
  const std::string_view word = tokens.empty() ? std::string_view{} : std::string_view(tokens[0]);
  if (word == "ctrl") return ctrl(device, tokens);
  if (word == "bulk-in") return bulk_in(device, tokens);
  if (word == "bulk-out") return bulk_out(device, tokens);
  if (word == "claim") return "Interface claiming not needed on Windows WinUSB";
  if (word == "release") return "Interface release not needed on Windows WinUSB";
  return fmt::format("Unknown command '{}'. Use: ctrl / bulk-in / bulk-out / claim / release", word);
}

std::string carry_out_console_command(std::string_view command, std::uint16_t vid, std::uint16_t pid) {
  const std::vector<UsbDevice> devices = enumerate_devices();
  const UsbDevice* found = nullptr;
  // The first device with a matching VID and PID is used.
  for (const auto& d : devices)
    if (d.vid == vid && d.pid == pid) {
      found = &d;
      break;
    }
  // A miss returns the error message as the reply, so it is captured like any other reply.
  if (!found) return device_not_found_error(vid, pid).message;
  auto opened = open_device_interface(*found);
  if (!opened) return fmt::format("Cannot open: {}", opened.error().message);
  std::string reply = console_reply(*opened, split_at_white_space(command));
  // The interface is closed after every dispatched command, since failures inside console_reply
  // return as text, not early.
  close_device_interface(*opened);
  return reply;
}

std::string console_direction(std::string_view command) {
  // The direction comes from the text's prefix alone, and any word beginning with "ctrl" or
  // "bulk-in" counts as IN. bulk-out, claim, release and unknown words count as OUT.
  return command.starts_with("ctrl") || command.starts_with("bulk-in") ? "IN" : "OUT";
}

std::uint64_t unix_ms(std::chrono::system_clock::time_point t) {
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch()).count();
  // Times before 1970 clamp to 0 instead of wrapping in the unsigned cast.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

CapturedTransfer console_capture(std::string_view command, std::string_view reply, std::uint64_t ts_ms) {
  // The stored payload is the reply text, not device data: the length is the reply's byte count
  // and the payload is its bytes in lower-case hex, so the reply "ok" gives length 2 and payload
  // "6f6b". The endpoint is 0 and the request is absent for every console capture.
  return CapturedTransfer{ts_ms,
                          console_direction(command),
                          0,
                          std::nullopt,
                          reply.size(),
                          hex_lower({reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()}),
                          std::string(command)};
}

bool submit_console_command(std::string& input, ConsoleHistory& history, CaptureList& captures, std::uint16_t vid,
                            std::uint16_t pid) {
  const std::string command = trim(input);
  // Blank or whitespace-only input runs nothing and leaves the input untouched.
  if (command.empty()) return false;
  std::string reply = carry_out_console_command(command, vid, pid);
  // The timestamp is read after the command has finished, since the reply is computed first.
  append_capture(captures, console_capture(command, reply, unix_ms(platform::wall_now())));
  history.entries.push_back({command, std::move(reply)});
  // The input field is cleared only once a command has been submitted and recorded.
  input.clear();
  return true;
}

}  // namespace varnokt
