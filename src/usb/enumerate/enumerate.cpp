#include "usb/enumerate/enumerate.h"

#include "system/powershell_file.h"
#include "usb/device/interface_path_map.h"
#include "usb/enumerate/enumeration_script.h"
#include "usb/enumerate/merge.h"
#include "usb/enumerate/pnp_list.h"
#include "usb/hub/hub_requests.h"
#include "usb/hub/open_path.h"
#include "usb/hub/walk_hub.h"

namespace varnokt {
namespace {

// Walks the root hub of every host controller. The controller position
// counts every listed controller, those that fail included.
std::vector<UsbDevice> walk_root_hubs(const InterfacePathMap& paths) {
  std::vector<UsbDevice> walked;
  WalkedHubs hubs;  // across controllers: two may name one root hub
  std::uint32_t position = 0;
  for (const auto& controller_path : varnokt::device_interface_paths(platform::kGuidUsbHostController)) {
    ++position;
    std::optional<std::string> root;
    {
      auto controller = open_path(controller_path);
      if (!controller) continue;
      root = root_hub_name(controller->get());
    }  // the controller's handle is closed as soon as the name is read
    if (root) walk_hub("\\\\.\\" + *root, {position}, paths, hubs, walked);
  }
  return walked;
}

}  // namespace

std::vector<UsbDevice> enumerate_devices() {
  const auto run = run_powershell_file(kEnumerationScriptName, kEnumerationScript);
  if (!run) return {};
  std::vector<UsbDevice> preliminary = parse_pnp_list(run->out);
  if (preliminary.empty()) return {};
  const InterfacePathMap paths = build_interface_path_map(varnokt::device_interface_paths(platform::kGuidUsbDevice));
  return merge_hub_walk(std::move(preliminary), walk_root_hubs(paths));
}

}  // namespace varnokt
