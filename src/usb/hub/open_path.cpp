/*
 * Opens device paths given in UTF-8 by converting them to the platform's UTF-16 form, and turns
 * the platform's UTF-16 interface paths back into UTF-8.
 */
#include "usb/hub/open_path.h"

#include "support/text.h"

namespace varnokt {

Result<OwnedHandle> open_path(std::string_view path) {
  const platform::Handle h =
      platform::create_file(utf8_to_utf16(path), 0, platform::kFileShareRead | platform::kFileShareWrite,
                            platform::kOpenExisting, platform::kFileAttributeNormal);
  if (!platform::is_valid(h)) return fail("Cannot open '{}'", path);
  // From here OwnedHandle owns the handle and closes it.
  return OwnedHandle(h);
}

std::vector<std::string> device_interface_paths(const platform::Guid& interface_class) {
  std::vector<std::string> out;
  for (const auto& units : platform::device_interface_paths(interface_class)) out.push_back(utf16_to_utf8(units));
  return out;
}

}  // namespace varnokt
