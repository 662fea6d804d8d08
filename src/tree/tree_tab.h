#pragma once
// The Tree tab: the "Refresh Tree" row and the selected device's descriptor
// tree as nested collapsing sections, drawn every frame from the view models
// of tree_view.h and endpoint_card.h. The tab keeps no state of its own: the
// open state of each section is ImGui's, under the section's stable id.

#include <optional>

#include "main/app_state.h"
#include "tree/descriptor_tree.h"

namespace varnokt {

// The button row. Disabled while a job runs. A click, with a device
// selected, enumerates afresh on the UI thread and replaces only the
// selected entry of app.trees (refresh_selected_tree); true when it did.
bool refresh_tree(AppState& app);
bool refresh_tree(AppState& app, const Enumerator& enumerate);

// The tree, or the "Tree not available" prompt without one. Meant for the
// inside of a vertical scroll area.
void draw_tree_tab(const std::optional<DeviceTree>& tree);

}  // namespace varnokt
