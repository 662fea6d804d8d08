#pragma once
// The Tree tab: the "Refresh Tree" row and the selected device's descriptor
// tree as nested collapsing sections, drawn every frame from the view models
// of tree_view.h and endpoint_card.h. The tab keeps no state of its own: the
// open state of each section is ImGui's, under the section's stable id.

#include <cstddef>
#include <optional>
#include <vector>

#include "tree/descriptor_tree.h"
#include "tree/refresh_tree.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {

// The button row. Disabled while a job runs (`busy`). A click, with a
// device selected, enumerates afresh on the UI thread and replaces only the
// selected entry of `trees` (refresh_selected_tree); true when it did.
bool refresh_tree(std::vector<DeviceTree>& trees, const std::vector<DeviceInfo>& devices,
                  std::optional<std::size_t> selected, bool busy, const Enumerator& enumerate = enumerate_devices);

// The tree, or the "Tree not available" prompt without one. Meant for the
// inside of a vertical scroll area.
void draw_tree_tab(const std::optional<DeviceTree>& tree);

}  // namespace varnokt
