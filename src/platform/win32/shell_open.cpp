// The shell's side of starting outside tools: file existence, opening a
// program as Explorer does (so an elevated one gets its consent prompt), and
// the user's Downloads folder.

#include "platform/win32/shell_open.h"

#include <objbase.h>  // after <windows.h>, which they rely on
#include <shlobj.h>

#include <atomic>

namespace varnokt::platform {

namespace {

// The runner's window, set on the UI thread and read by whichever thread
// opens a program.
std::atomic<WindowHandle> owner_window{0};

// FOLDERID_Downloads.
constexpr GUID kFolderIdDownloads{0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};

// COM for the calling thread while a shell call runs. A thread already set
// up in another model still works for ShellExecuteEx; it is left alone.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

}  // namespace

bool file_exists(const std::u16string& path) {
  const std::wstring name = win32::wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void set_owner_window(WindowHandle window) { owner_window.store(window); }

SHELLEXECUTEINFOW win32::shell_open_request(const std::wstring& file, const std::wstring& parameters) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOASYNC: the call is over when it returns, so COM may be released after
  // it. FLAG_NO_UI: a failure comes back to us instead of in a message box.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = reinterpret_cast<HWND>(owner_window.load());
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  return info;
}

std::uint32_t shell_open(const std::u16string& file, const std::u16string& parameters) {
  ComScope com;
  const std::wstring target = win32::wide(file);
  const std::wstring args = win32::wide(parameters);
  SHELLEXECUTEINFOW info = win32::shell_open_request(target, args);
  if (ShellExecuteExW(&info)) return 0;
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;
}

std::optional<std::u16string> downloads_folder() {
  wchar_t* path = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(kFolderIdDownloads, 0, nullptr, &path);
  std::optional<std::u16string> folder;
  if (SUCCEEDED(hr) && path != nullptr) {
    const std::wstring text = win32::without_trailing_separator(path);
    if (!text.empty()) folder = win32::from_wide(text.data(), text.size());
  }
  CoTaskMemFree(path);  // also when the call failed
  return folder;
}

}  // namespace varnokt::platform
