// The real Windows calls behind the platform seam, as far as a machine
// without USB devices can show them. They also run under wine, whose
// WinUSB functions are unimplemented stubs that abort the process, so
// WinUSB is not called here.
#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/shell_open.h"
#include "support/text.h"
#include "system/command_line.h"

namespace varnokt::platform {
namespace {

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::u16string cmd_path() { return system_directory() + u"\\cmd.exe"; }

// The command line that starts cmd.exe with these arguments. Appended into
// a fresh string: u"..." + std::u16string&& makes GCC 12 at -O3 warn of an
// overlapping copy that cannot happen.
std::u16string cmd_line(std::u16string_view arguments) {
  std::u16string line = u"\"";
  line.append(cmd_path()).append(u"\" ").append(arguments);
  return line;
}

// Runs cmd.exe /c with the rest of the line as cmd reads it; /q keeps cmd
// from echoing the commands of a loop.
RunResult run_cmd(const std::u16string& script) {
  return run_captured(cmd_path(), cmd_line(u"/q /c ") + script, kCreateNoWindow);
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST(Win32Process, CapturesStandardOutputAndError) {
  const auto run = run_cmd(u"echo out-text& echo err-text 1>&2");
  ASSERT_TRUE(run.output) << "start failed with " << run.failure.code;
  EXPECT_EQ(text_of(run.output->out), "out-text\r\n");
  EXPECT_EQ(text_of(run.output->err), "err-text \r\n");
}

TEST(Win32Process, PassesTheCommandLineUnchanged) {
  const auto run = run_captured(cmd_path(), join_command_line(cmd_path(), {u"/c", u"echo", u"two words", u"x\"y"}),
                                kCreateNoWindow);
  ASSERT_TRUE(run.output) << "start failed with " << run.failure.code;
  EXPECT_EQ(text_of(run.output->out), "\"two words\" x\\\"y\r\n");
}

// A child that fills both pipes far beyond their buffers would stall
// forever if either were read only after the other had ended.
TEST(Win32Process, DrainsBothPipesWhenTheChildWritesALotToEach) {
  constexpr int kLines = 350;
  std::string line;
  for (int i = 0; i < 4; ++i) line += "0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";  // 208 bytes a line
  const std::u16string unit(line.begin(), line.end());
  const auto run = run_cmd(u"for /L %i in (1,1," + utf8_to_utf16(std::to_string(kLines)) + u") do (echo " + unit +
                           u"& echo " + unit + u" 1>&2)");
  ASSERT_TRUE(run.output) << "start failed with " << run.failure.code;
  const std::string out = text_of(run.output->out);
  const std::string err = text_of(run.output->err);
  EXPECT_GT(out.size(), 64u * 1024);
  EXPECT_GT(err.size(), 64u * 1024);
  EXPECT_EQ(count_of(out, line), static_cast<std::size_t>(kLines));
  EXPECT_EQ(count_of(err, line), static_cast<std::size_t>(kLines));
}

TEST(Win32Process, StandardInputIsEmpty) {
  // findstr reads standard input to its end; an open, silent input would
  // keep it waiting forever.
  const auto run = run_captured(system_directory() + u"\\findstr.exe", u"findstr.exe x", kCreateNoWindow);
  ASSERT_TRUE(run.output) << "start failed with " << run.failure.code;
  EXPECT_TRUE(run.output->out.empty());
}

TEST(Win32Process, RunsOverlapFromSeveralThreads) {
  std::vector<RunResult> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&results, i] { results[i] = run_cmd(u"echo run" + utf8_to_utf16(std::to_string(i))); });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    ASSERT_TRUE(results[i].output) << "start failed with " << results[i].failure.code;
    EXPECT_EQ(text_of(results[i].output->out), "run" + std::to_string(i) + "\r\n");
  }
}

// Another thread's pipe end is inheritable from its creation until its own
// child has started. A child started meanwhile must not get a copy: it
// would hold that pipe open, and the other run would wait for it to end.
class Win32Inheritance : public ::testing::Test {
 protected:
  void SetUp() override {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    ASSERT_TRUE(CreatePipe(&read_end_, &write_end_, &inheritable, 0));
  }
  void TearDown() override {
    if (write_end_ != nullptr) CloseHandle(write_end_);
    CloseHandle(read_end_);
  }
  // Closes our write end while the child runs. Without another copy the
  // read sees the end at once; with one it waits for the child to end.
  void expect_no_copy_in_the_child() {
    CloseHandle(write_end_);
    write_end_ = nullptr;
    const auto start = std::chrono::steady_clock::now();
    char byte = 0;
    DWORD got = 0;
    EXPECT_FALSE(ReadFile(read_end_, &byte, 1, &got, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  }
  static constexpr const char16_t* kSomeSeconds = u"ping -n 4 127.0.0.1 >nul";
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
};

TEST_F(Win32Inheritance, CapturedChildGetsOnlyItsOwnHandles) {
  RunResult run;
  std::thread child([&run] { run = run_cmd(kSomeSeconds); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the child is running by now
  expect_no_copy_in_the_child();
  child.join();
  EXPECT_TRUE(run.output) << "start failed with " << run.failure.code;
}

TEST_F(Win32Inheritance, DetachedChildInheritsNothing) {
  ASSERT_EQ(start_detached(cmd_path(), u"cmd.exe /q /c " + std::u16string(kSomeSeconds)), 0u);
  expect_no_copy_in_the_child();
}

TEST(Win32Process, MissingProgramFailsToStartWithFileNotFound) {
  const std::u16string missing = system_directory() + u"\\varnokt-no-such-program.exe";
  const auto run = run_captured(missing, u"\"" + missing + u"\"", kCreateNoWindow);
  EXPECT_FALSE(run.output);
  EXPECT_EQ(run.failure.code, kErrorFileNotFound);
  EXPECT_EQ(start_detached(missing, u"\"" + missing + u"\""), kErrorFileNotFound);
}

TEST(Win32Process, SystemProgramsRunByTheirFullPath) {
  const auto run = run_system_program(SystemProgram::Cmd, {u"/c", u"echo", u"hello"});
  ASSERT_TRUE(run) << run.error().message;
  EXPECT_EQ(text_of(run->out), "hello\r\n");
}

TEST(Win32System, SystemDirectoryHasNoClosingSeparator) {
  const std::u16string dir = system_directory();
  ASSERT_GT(dir.size(), 3u);
  EXPECT_NE(dir.back(), u'\\');
  EXPECT_EQ(ascii_lower(utf16_to_utf8(dir.substr(dir.size() - 9))), "\\system32");
}

TEST(Win32System, SystemMessageOfAKnownCode) {
  const auto text = system_message(kErrorFileNotFound);
  ASSERT_TRUE(text);
  EXPECT_FALSE(trim(utf16_to_utf8(*text)).empty());
  EXPECT_TRUE(os_error_text(kErrorFileNotFound).ends_with(" (os error 2)"));
}

TEST(Win32System, NoSystemMessageForAnUnknownCode) {
  EXPECT_FALSE(system_message(0x2000F00Du));  // a customer code no system defines
}

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_dir() / ("varnokt-test-" + std::to_string(process_id()));
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);  // left by a run that crashed
    ASSERT_TRUE(platform::create_directory(folder_)) << "error " << last_error();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;
};

TEST_F(Win32Files, TempDirExistsWithoutClosingSeparator) {
  const auto dir = temp_dir();
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_NE(dir.native().back(), L'\\');
}

std::u16string units_of(const std::filesystem::path& p) { return std::u16string(p.native().begin(), p.native().end()); }

TEST_F(Win32Files, NewFileIsWrittenWholeReadBackAndDeleted) {
  const auto file = units_of(folder_ / "script.ps1");
  const std::vector<std::uint8_t> big(100000, 0x41);
  ASSERT_TRUE(write_new_file(file, big)) << last_error();
  EXPECT_EQ(read_file(file).value(), big);
  EXPECT_FALSE(write_new_file(file, std::vector<std::uint8_t>{1}));  // never over an existing file
  EXPECT_EQ(last_error(), kErrorFileExists);
  EXPECT_EQ(read_file(file).value(), big);

  EXPECT_TRUE(delete_file(file));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "script.ps1"));
  EXPECT_FALSE(delete_file(file));
  EXPECT_EQ(last_error(), kErrorFileNotFound);
  EXPECT_EQ(read_file(file).error(), kErrorFileNotFound);
}

TEST_F(Win32Files, EmptyFileReadsAsNoBytes) {
  const auto file = units_of(folder_ / "empty");
  ASSERT_TRUE(write_new_file(file, {}));
  EXPECT_TRUE(read_file(file).value().empty());
}

TEST_F(Win32Files, RenameReplacesTheTarget) {
  const auto target = units_of(folder_ / "session.json");
  const auto temp = units_of(folder_ / "new.tmp");
  ASSERT_TRUE(write_new_file(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
  ASSERT_TRUE(write_new_file(temp, std::vector<std::uint8_t>{'n', 'e', 'w'}));
  ASSERT_TRUE(move_file_replacing(temp, target)) << last_error();
  EXPECT_EQ(read_file(target).value(), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "new.tmp"));
  EXPECT_FALSE(move_file_replacing(temp, target));
  EXPECT_EQ(last_error(), kErrorFileNotFound);
}

TEST_F(Win32Files, MissingFolderIsPathNotFound) {
  const auto file = units_of(folder_ / "missing" / "file.bin");
  EXPECT_FALSE(write_new_file(file, std::vector<std::uint8_t>{1}));
  EXPECT_EQ(last_error(), kErrorPathNotFound);
  EXPECT_EQ(read_file(file).error(), kErrorPathNotFound);
}

TEST_F(Win32Files, AFolderIsNoFileToRead) {
  EXPECT_EQ(read_file(units_of(folder_)).error(), kErrorAccessDenied);
}

TEST_F(Win32Files, AFileOpenWithoutSharingCannotBeRead) {
  const auto file = units_of(folder_ / "locked.json");
  ASSERT_TRUE(write_new_file(file, std::vector<std::uint8_t>{1}));
  const std::wstring name(file.begin(), file.end());
  HANDLE lock = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_file(file).error(), kErrorSharingViolation);
  CloseHandle(lock);
}

TEST_F(Win32Files, CreateDirectoryRefusesAnExistingFolder) {
  const auto sub = folder_ / "sub";
  EXPECT_TRUE(platform::create_directory(sub));
  EXPECT_FALSE(platform::create_directory(sub));
  EXPECT_TRUE(platform::remove_directory(sub));
  EXPECT_FALSE(std::filesystem::exists(sub));
}

TEST_F(Win32Files, CreateFileOpensAndClosesAndReportsAMissingPath) {
  const std::u16string path = units_of(folder_ / "f.bin");
  ASSERT_TRUE(write_new_file(path, std::vector<std::uint8_t>{1, 2, 3}));
  const Handle h = create_file(path, kGenericRead, kFileShareRead | kFileShareWrite, kOpenExisting,
                               kFileAttributeNormal);
  ASSERT_TRUE(is_valid(h)) << "error " << last_error();
  EXPECT_TRUE(close_handle(h));

  const Handle missing = create_file(path + u"x", 0, kFileShareRead | kFileShareWrite, kOpenExisting,
                                     kFileAttributeNormal);
  EXPECT_EQ(missing, kInvalidHandle);
  EXPECT_EQ(last_error(), kErrorFileNotFound);
}

TEST_F(Win32Files, DeviceRequestsOnAPlainFileFail) {
  const std::u16string path = units_of(folder_ / "f.bin");
  ASSERT_TRUE(write_new_file(path, std::vector<std::uint8_t>{1}));
  const Handle h = create_file(path, kGenericRead | kGenericWrite, kFileShareRead | kFileShareWrite, kOpenExisting,
                               kFileAttributeNormal);
  ASSERT_TRUE(is_valid(h));
  std::vector<std::uint8_t> buffer(264, 0);
  std::uint32_t returned = 77;
  EXPECT_FALSE(device_io_control(h, 0x220408, {}, buffer, returned));  // the root-hub name request
  EXPECT_EQ(returned, 0u);
  EXPECT_TRUE(close_handle(h));
}

TEST(Win32SetupApi, InterfaceListsAreWholePaths) {
  // No USB devices here (or under wine): what matters is that the lists
  // come back, and that no path carries its zero unit or more.
  for (const Guid& g : {kGuidUsbDevice, kGuidUsbHostController}) {
    for (const auto& path : device_interface_paths(g)) {
      EXPECT_FALSE(path.empty());
      EXPECT_EQ(path.find(u'\0'), std::u16string::npos);
    }
  }
}

TEST(Win32Process, ReportsTheExitCodeOfTheChild) {
  const auto failed = run_cmd(u"exit 3");
  ASSERT_TRUE(failed.output) << "start failed with " << failed.failure.code;
  EXPECT_EQ(failed.output->exit_code, 3u);
  const auto fine = run_cmd(u"echo fine");
  ASSERT_TRUE(fine.output) << "start failed with " << fine.failure.code;
  EXPECT_EQ(fine.output->exit_code, 0u);
}

TEST(Win32Process, StartsTheChildInTheGivenWorkingFolder) {
  const auto run = run_captured_in(cmd_path(), cmd_line(u"/q /c cd"), kCreateNoWindow, system_directory());
  ASSERT_TRUE(run.output) << "start failed with " << run.failure.code;
  EXPECT_EQ(ascii_lower(text_of(run.output->out)), ascii_lower(utf16_to_utf8(system_directory())) + "\r\n");
}

TEST(Win32Shell, FileExistsHoldsForFilesOnly) {
  EXPECT_TRUE(file_exists(cmd_path()));
  EXPECT_FALSE(file_exists(system_directory()));
  EXPECT_FALSE(file_exists(system_directory() + u"\\varnokt-no-such-file.exe"));
}

TEST(Win32Shell, OpeningAMissingProgramGivesItsError) {
  const std::uint32_t code = shell_open(system_directory() + u"\\varnokt-no-such-program.exe", {});
  EXPECT_TRUE(code == kErrorFileNotFound || code == kErrorPathNotFound) << code;
}

// A consent prompt without an owner window only flashes on the task bar.
TEST(Win32Shell, OpensOnBehalfOfTheWindowSetWhileItIsSet) {
  // A message-only window: a real handle that needs no display, as under
  // wine without one.
  WNDCLASSEXW owner_class{};
  owner_class.cbSize = sizeof owner_class;
  owner_class.lpfnWndProc = DefWindowProcW;
  owner_class.hInstance = GetModuleHandleW(nullptr);
  owner_class.lpszClassName = L"VarnoktOwnerTest";
  ASSERT_NE(RegisterClassExW(&owner_class), 0) << GetLastError();
  HWND window = CreateWindowExW(0, owner_class.lpszClassName, L"owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                owner_class.hInstance, nullptr);
  ASSERT_NE(window, nullptr) << GetLastError();
  const std::wstring file = L"C:\\Tools\\zadig.exe";
  const std::wstring no_parameters;
  EXPECT_EQ(win32::shell_open_request(file, no_parameters).hwnd, nullptr);

  set_owner_window(reinterpret_cast<WindowHandle>(window));
  EXPECT_EQ(win32::shell_open_request(file, no_parameters).hwnd, window);
  HWND seen_elsewhere = nullptr;
  std::thread([&] { seen_elsewhere = win32::shell_open_request(file, no_parameters).hwnd; }).join();
  EXPECT_EQ(seen_elsewhere, window);
  const std::uint32_t code = shell_open(system_directory() + u"\\varnokt-no-such-program.exe", {});
  EXPECT_TRUE(code == kErrorFileNotFound || code == kErrorPathNotFound) << code;

  set_owner_window(0);
  EXPECT_EQ(win32::shell_open_request(file, no_parameters).hwnd, nullptr);
  DestroyWindow(window);
  UnregisterClassW(owner_class.lpszClassName, owner_class.hInstance);
}

TEST(Win32Shell, DownloadsFolderIsAFolderWithoutClosingSeparator) {
  const auto folder = downloads_folder();
  ASSERT_TRUE(folder.has_value());
  ASSERT_FALSE(folder->empty());
  EXPECT_NE(folder->back(), u'\\');
  EXPECT_FALSE(file_exists(*folder));
}

}  // namespace
}  // namespace varnokt::platform

#endif  // _WIN32
