// WinUSB over the simulated devices. Stalls fail with ERROR_GEN_FAILURE;
// silence (an empty IN queue, a request the device never answers) with
// ERROR_SEM_TIMEOUT, at once: nothing really waits. Every transfer's call
// records its length and the time-out in force on its pipe.
#include <algorithm>

#include "platform/platform.h"
#include "platform/sim/machine_impl.h"

namespace varnokt::platform {

// Defined in sim_platform.cpp; it sets the thread's last error and returns false.
bool failed(std::uint32_t code);  // sim_platform.cpp

namespace {

sim::Machine::Impl::WinUsbOpen* find_open(sim::Machine::Impl& m, WinUsbInterface iface) {
  auto it = m.winusb.find(iface);
  // Returns null for an interface that was never initialized or has been freed.
  return it == m.winusb.end() ? nullptr : &it->second;
}

std::uint32_t reported(const sim::Device& d, std::size_t n) {
  // When the device sets lie_transferred, that value is reported in place of the real count n for
  // every transfer on the device.
  return d.winusb.lie_transferred.value_or(static_cast<std::uint32_t>(n));
}

std::uint32_t timeout_of(const sim::Machine::Impl::WinUsbOpen& open, std::uint8_t pipe) {
  auto it = open.timeouts.find(pipe);
  // Control transfers look up pipe 0. A pipe with no time-out policy set logs 0.
  return it == open.timeouts.end() ? 0 : it->second;
}

std::uint32_t count_of(std::size_t n) { return static_cast<std::uint32_t>(n); }

// Whether `pipe` is one the configured device has open: WinUSB refuses any
// other pipe id, an IN address to a write and an OUT one to a read.
bool has_pipe(const sim::Device& d, std::uint8_t pipe) {
  const auto pipes = sim::open_pipes(d);
  // Compares byte 2 of each entry from open_pipes with the requested pipe id.
  return std::any_of(pipes.begin(), pipes.end(), [&](const sim::Bytes& e) { return e[2] == pipe; });
}

// The steps every pipe transfer shares: the open interface, the call log, a
// stalled pipe and the faults; `body` does the transfer itself.
template <class Body>
bool pipe_transfer(const char* op, sim::FaultOn on, WinUsbInterface iface, std::uint8_t pipe, std::size_t size,
                   std::uint32_t& transferred, Body body) {
  auto machine = sim::current();
  auto& m = machine->impl();
  // The steps run in a fixed order: lookup, log, pipe check, stall, fault. The log comes before
  // the checks so refused calls still appear. A stalled pipe fails before any fault is taken, so
  // that fault stays armed for a later call.
  std::scoped_lock lock(m.mu);
  transferred = 0;
  auto* open = find_open(m, iface);
  if (!open) return failed(kErrorInvalidHandle);
  m.log({op, open->path, count_of(size), pipe, 0, {}, count_of(size), timeout_of(*open, pipe)});
  sim::Device& d = *open->device;
  // Bit 7 marks an IN pipe. For example, 0x81 passed to a write, or 0x02 passed to a read, fails
  // as an invalid parameter.
  if (!has_pipe(d, pipe) || ((pipe & 0x80) != 0) != (on == sim::FaultOn::ReadPipe))
    return failed(kErrorInvalidParameter);
  if (d.winusb.stalled.count(pipe)) return failed(kErrorGenFailure);
  const sim::Fault* fault = m.take_fault(on, 0, open->path, pipe, std::nullopt);
  if (fault && fault->action == sim::FaultAction::Fail) return failed(fault->error);
  // `cut` is the byte limit handed to the body: the fault's byte count for Short, 0 for Empty, and
  // unset when there is no fault.
  std::optional<std::uint32_t> cut;
  if (fault && fault->action == sim::FaultAction::Short) cut = fault->bytes;
  if (fault && fault->action == sim::FaultAction::Empty) cut = 0;
  return body(d, cut);
}

}  // namespace

bool winusb_initialize(Handle device_file, WinUsbInterface& out) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  auto it = m.handles.find(device_file);
  m.log({"WinUsb_Initialize", it == m.handles.end() ? std::string{} : it->second.path, 0, 0, 0, {}});
  // Only a DeviceFile handle qualifies. A device not bound to WinUSB fails with its own
  // initialize_error. The new interface keeps the device and path for later logs.
  if (it == m.handles.end() || it->second.kind != sim::OpenObject::Kind::DeviceFile) return failed(kErrorInvalidHandle);
  const auto& dev = it->second.device;
  if (dev->service != "WinUSB") return failed(dev->initialize_error);
  out = m.next_handle;
  m.next_handle += 4;
  m.winusb.emplace(out, sim::Machine::Impl::WinUsbOpen{dev, it->second.path});
  return true;
}

bool winusb_free(WinUsbInterface iface) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  m.log({"WinUsb_Free", {}, 0, 0, 0, {}});
  // erase returns 1 only for a known interface. Otherwise the invalid-handle error is set and
  // false is returned.
  return m.winusb.erase(iface) == 1 || failed(kErrorInvalidHandle);
}

bool winusb_set_pipe_policy(WinUsbInterface iface, std::uint8_t pipe, std::uint32_t policy,
                            std::span<const std::uint8_t> value) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  auto* open = find_open(m, iface);
  if (!open) return failed(kErrorInvalidHandle);
  std::uint32_t ms = 0;
  // Reads up to four value bytes as little-endian, e.g. {0x88, 0x13} gives 5000. Policies other
  // than the transfer time-out are logged but not stored.
  for (std::size_t i = 0; i < std::min<std::size_t>(value.size(), 4); ++i) ms |= std::uint32_t{value[i]} << (8 * i);
  // `code` carries the time-out, `port` the pipe, `value` the policy.
  m.log({"WinUsb_SetPipePolicy", open->path, ms, pipe, static_cast<std::uint16_t>(policy), {}});
  if (policy == kPipeTransferTimeout) open->timeouts[pipe] = ms;
  return true;
}

bool winusb_control_transfer(WinUsbInterface iface, const SetupPacket& setup, std::span<std::uint8_t> buffer,
                             std::uint32_t& transferred) {
  auto machine = sim::current();
  auto& m = machine->impl();
  std::scoped_lock lock(m.mu);
  transferred = 0;
  auto* open = find_open(m, iface);
  if (!open) return failed(kErrorInvalidHandle);
  sim::Device& d = *open->device;
  const sim::ControlKey key{setup.request_type, setup.request, setup.value, setup.index};
  m.log({"WinUsb_ControlTransfer", open->path, static_cast<std::uint32_t>(setup.request_type << 8 | setup.request),
         setup.index, setup.value, {}, setup.length, timeout_of(*open, 0)});
  // The order decides the outcome: a Fail fault fails; an Empty fault succeeds with nothing moved;
  // a silent key times out; then the device's hook runs; after that, OUT requests need acceptance
  // and IN requests need a reply.
  const sim::Fault* fault = m.take_fault(sim::FaultOn::ControlTransfer, 0, open->path, std::nullopt, std::nullopt, key);
  if (fault && fault->action == sim::FaultAction::Fail) return failed(fault->error);
  if (fault && fault->action == sim::FaultAction::Empty) return true;
  if (d.winusb.control_silent.count(key)) return failed(kErrorSemTimeout);
  const std::size_t cut = fault && fault->action == sim::FaultAction::Short ? fault->bytes : buffer.size();

  const bool in = (setup.request_type & 0x80) != 0;
  // OUT data is the whole buffer, not just setup.length bytes.
  const sim::Bytes out_data = in ? sim::Bytes{} : sim::Bytes(buffer.begin(), buffer.end());
  std::optional<sim::Bytes> reply;
  bool stall = false;
  // The hook may return a reply, set `stall`, or return nothing to fall through to the stored
  // tables.
  if (d.winusb.on_control) reply = d.winusb.on_control(d, key, out_data, stall);
  if (stall) return failed(kErrorGenFailure);
  if (!in) {
    // An OUT request succeeds only when the hook replied or the key is in control_accepts; the
    // data is then recorded in control_out.
    if (!reply && !d.winusb.control_accepts.count(key)) return failed(kErrorGenFailure);
    d.winusb.control_out.emplace_back(key, out_data);
    transferred = reported(d, std::min(buffer.size(), cut));
    return true;
  }
  if (!reply) {
    if (auto it = d.winusb.control_replies.find(key); it != d.winusb.control_replies.end())
      reply = it->second;
    else if (setup.request_type == 0x80 && setup.request == 6)
      reply = sim::standard_descriptor(d, setup.value);
    else if (setup.request_type == 0x80 && setup.request == 0)
      reply = sim::Bytes{0, 0};  // GET_STATUS
  }
  if (!reply) return failed(kErrorGenFailure);
  // For example, an 18-byte reply into a 255-byte buffer with a length of 8 and no fault copies 8
  // bytes.
  const std::size_t n = std::min({reply->size(), buffer.size(), std::size_t{setup.length}, cut});
  std::copy_n(reply->begin(), n, buffer.begin());
  transferred = reported(d, n);
  return true;
}

bool winusb_read_pipe(WinUsbInterface iface, std::uint8_t pipe, std::span<std::uint8_t> buffer,
                      std::uint32_t& transferred) {
  const auto read = [&](sim::Device& d, std::optional<std::uint32_t> cut) {
    if (cut == 0u) return true;  // a zero-length packet; the queue stays as it is
    auto& queue = d.winusb.in_queues[pipe];
    sim::Bytes packet;
    if (!queue.empty()) {
      packet = std::move(queue.front());
      queue.pop_front();
    } else if (auto it = d.winusb.in_steady.find(pipe); it != d.winusb.in_steady.end()) {
      packet = it->second;
    } else {
      return failed(kErrorSemTimeout);
    }
    // A Short fault trims the packet before copying, and the trimmed bytes are dropped, not
    // queued.
    if (cut && packet.size() > *cut) packet.resize(*cut);
    // For example, a 100-byte packet read into a 64-byte buffer copies 64 bytes and puts the other
    // 36 at the front of the queue. A steady packet's remainder is queued the same way.
    const std::size_t n = std::min(packet.size(), buffer.size());
    std::copy_n(packet.begin(), n, buffer.begin());
    // What did not fit stays for the next read, as WinUSB keeps it.
    if (n < packet.size()) queue.emplace_front(packet.begin() + static_cast<std::ptrdiff_t>(n), packet.end());
    transferred = reported(d, n);
    return true;
  };
  return pipe_transfer("WinUsb_ReadPipe", sim::FaultOn::ReadPipe, iface, pipe, buffer.size(), transferred, read);
}

bool winusb_write_pipe(WinUsbInterface iface, std::uint8_t pipe, std::span<const std::uint8_t> buffer,
                       std::uint32_t& transferred) {
  const auto write = [&](sim::Device& d, std::optional<std::uint32_t> cut) {
    // A short or empty write: the device took only the first bytes.
    const std::size_t n = std::min<std::size_t>(buffer.size(), cut.value_or(count_of(buffer.size())));
    const sim::Bytes data(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    d.winusb.written[pipe].push_back(data);
    if (d.winusb.on_write) d.winusb.on_write(d, pipe, data);
    const auto lie = d.winusb.lie_written.find(pipe);
    // A lie_written entry for the pipe takes precedence over the device-wide lie_transferred.
    transferred = lie != d.winusb.lie_written.end() ? lie->second : reported(d, data.size());
    return true;
  };
  return pipe_transfer("WinUsb_WritePipe", sim::FaultOn::WritePipe, iface, pipe, buffer.size(), transferred, write);
}

}  // namespace varnokt::platform
