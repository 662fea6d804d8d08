#pragma once
// Opening device paths for control requests, and the SetupAPI interface lists.

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/error.h"
#include "usb/hub/owned_handle.h"

namespace varnokt {

// Opens a host controller or hub path with no read or write rights: the
// handle serves for device control requests only. Fails with
// "Cannot open '{}'".
Result<OwnedHandle> open_path(std::string_view path);

// Device paths of the present interfaces of a class, in SetupAPI order,
// decoded from UTF-16 (an unpaired surrogate becomes U+FFFD). Call it as
// varnokt::device_interface_paths: the Guid argument also finds the
// platform's UTF-16 form by argument-dependent lookup.
std::vector<std::string> device_interface_paths(const platform::Guid& interface_class);

}  // namespace varnokt
