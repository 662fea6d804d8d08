#pragma once
// The Compare tab: two pickers and the field-by-field table.

#include "main/app_state.h"

namespace varnokt {

void draw_compare_tab(AppState& app);

}  // namespace varnokt
