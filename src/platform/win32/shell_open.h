#pragma once
// What shell_open hands to the shell, apart from the call, so that tests can
// see the request it makes.

#include "platform/win32/win32_api.h"

#include <shellapi.h>

namespace varnokt::platform::win32 {

// The ShellExecuteExW request for "open": `file` and `parameters` (none
// when empty) must outlive it; its window is the one set_owner_window gave.
SHELLEXECUTEINFOW shell_open_request(const std::wstring& file, const std::wstring& parameters);

}  // namespace varnokt::platform::win32
