/*
 * Draws nothing: draw_help_panel receives a tab and a class name and discards both.
 */
#include "usb/classes/help_panel.h"

namespace varnokt {

void draw_help_panel(Tab tab, std::string_view class_name) {
  (void)tab;
  (void)class_name;
}

}  // namespace varnokt
