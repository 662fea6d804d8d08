// Child processes. A captured run hands the child the write ends of two
// pipes and the NUL device as its standard input, and drains both pipes at
// once (one on a reader thread, one on the caller's) so that a child that
// fills one pipe while we wait on the other cannot stall. Enumerations, jobs
// and the hot-plug monitor start children at the same moment, so each child
// inherits only its own three handles, named in an attribute list.

#include <array>
#include <new>
#include <vector>

#include "platform/win32/win32_api.h"

namespace varnokt::platform {

namespace {

using win32::UniqueHandle;

struct Pipe {
  UniqueHandle read;   // ours
  UniqueHandle write;  // the child's, inheritable
};

bool make_inheritable(HANDLE h) { return SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != FALSE; }

// Both ends start private; only the child's end is marked for inheritance,
// and the attribute list keeps even that from other children.
bool make_pipe(Pipe& p) { return CreatePipe(p.read.out(), p.write.out(), nullptr, 0) && make_inheritable(p.write.get()); }

UniqueHandle open_empty_input() {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  return UniqueHandle(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Reads a pipe until every writer has closed it. The pipe is closed as soon
// as reading stops, so a child whose output can no longer be read gets a
// broken pipe instead of waiting for room.
struct Drain {
  UniqueHandle pipe;
  std::vector<std::uint8_t> bytes;
  DWORD error = 0;  // why collecting failed; 0 when it did not
};

void drain(Drain& d) {
  std::array<std::uint8_t, 16384> chunk{};
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(d.pipe.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      const DWORD e = GetLastError();
      if (e != ERROR_BROKEN_PIPE) d.error = e;
      break;
    }
    try {
      d.bytes.insert(d.bytes.end(), chunk.begin(), chunk.begin() + got);
    } catch (const std::bad_alloc&) {
      d.error = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
  }
  d.pipe.reset();
}

DWORD WINAPI drain_thread(void* arg) {
  drain(*static_cast<Drain*>(arg));
  return 0;
}

// PROC_THREAD_ATTRIBUTE_HANDLE_LIST over handles that must outlive it.
class InheritList {
 public:
  explicit InheritList(std::span<HANDLE> handles) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    if (size == 0) return;
    storage_.assign((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                   handles.size() * sizeof(HANDLE), nullptr, nullptr))
      return;
    ready_ = true;
  }
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;
  ~InheritList() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return ready_ ? list_ : nullptr; }

 private:
  std::vector<std::uint64_t> storage_;  // 8-byte units keep the list aligned
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ready_ = false;
};

// Ends the reader thread on every way out. Our copy of its pipe's write end
// is closed first, so the read sees the end once the child (if any) has
// closed its own.
class ReaderThread {
 public:
  ReaderThread(Drain& d, UniqueHandle& write_end) : write_end_(write_end) {
    thread_.reset(CreateThread(nullptr, 0, drain_thread, &d, 0, nullptr));
  }
  ReaderThread(const ReaderThread&) = delete;
  ReaderThread& operator=(const ReaderThread&) = delete;
  ~ReaderThread() { join(); }
  bool started() const { return static_cast<bool>(thread_); }
  void join() {
    if (!thread_) return;
    write_end_.reset();
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
  }

 private:
  UniqueHandle& write_end_;
  UniqueHandle thread_;
};

RunResult start_failure(DWORD code) { return RunResult{std::nullopt, StartFailure{code}}; }

}  // namespace

RunResult run_captured(const std::u16string& program, const std::u16string& command_line,
                       std::uint32_t creation_flags) {
  return run_captured_in(program, command_line, creation_flags, {});
}

RunResult run_captured_in(const std::u16string& program, const std::u16string& command_line,
                          std::uint32_t creation_flags, const std::u16string& working_folder) {
  Pipe out, err;
  if (!make_pipe(out) || !make_pipe(err)) return start_failure(GetLastError());
  UniqueHandle input = open_empty_input();
  if (!input) return start_failure(GetLastError());

  Drain out_drain{std::move(out.read), {}, 0};
  Drain err_drain{std::move(err.read), {}, 0};
  // Started before the child, so a thread that cannot start leaves no child
  // behind with nobody reading its output.
  ReaderThread err_reader(err_drain, err.write);
  if (!err_reader.started()) return start_failure(GetLastError());

  std::array<HANDLE, 3> inherited{input.get(), out.write.get(), err.write.get()};
  InheritList inherit(inherited);
  if (inherit.get() == nullptr) return start_failure(GetLastError());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = out.write.get();
  startup.StartupInfo.hStdError = err.write.get();
  startup.lpAttributeList = inherit.get();

  const std::wstring application = win32::wide(program);
  std::wstring line = win32::wide(command_line);  // CreateProcessW may write into it
  const std::wstring folder = win32::wide(working_folder);
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      creation_flags | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                      folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &child);
  const DWORD start_error = started ? 0 : GetLastError();
  // The child holds its own copies now; ours would keep the pipes open.
  input.reset();
  out.write.reset();
  err.write.reset();
  if (!started) return start_failure(start_error);
  UniqueHandle process(child.hProcess);
  CloseHandle(child.hThread);

  drain(out_drain);
  err_reader.join();
  if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED) return start_failure(GetLastError());
  if (out_drain.error != 0) return start_failure(out_drain.error);
  if (err_drain.error != 0) return start_failure(err_drain.error);
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process.get(), &exit_code)) return start_failure(GetLastError());
  return RunResult{CapturedOutput{std::move(out_drain.bytes), std::move(err_drain.bytes), exit_code},
                   StartFailure{0}};
}

std::uint32_t start_detached(const std::u16string& program, const std::u16string& command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const std::wstring application = win32::wide(program);
  std::wstring line = win32::wide(command_line);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child))
    return GetLastError();
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return 0;
}

}  // namespace varnokt::platform
