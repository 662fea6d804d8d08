/*
 * Lays out the detail area for the selected device. At the top is a header with the class icon,
 * name and badges. Below it is a row of tab buttons with a Clear button at its right end, and
 * below that the tab content beside a draggable help region. With no selection, a prompt is drawn
 * instead. The help region's width lives in a function-local static that the splitter changes and
 * the layout reads, so the tab region narrows as the help region widens.
 */
#include "main/details_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "main/central_panel.h"
#include "ui/spacing.h"
#include "ui/widgets.h"
#include "help/help_panel.h"

namespace varnokt {

std::vector<Badge> header_badges(const DeviceInfo& d) {
  // There are always four badges, plus the serial as a fifth when it is known. For example, vid
  // 0x046D, pid 0xC52B, bus 1 and address 5 give "046D:C52B" and "Bus 001 / Addr 005".
  std::vector<Badge> b{
      {fmt::format("{:04X}:{:04X}", d.vid, d.pid), palette::kLightBlue},
      {std::string(class_name(d.device_class)), class_color(d.device_class)},
      {d.speed, palette::kSecondary},
      {fmt::format("Bus {:03} / Addr {:03}", d.bus, d.address), palette::kSecondary},
  };
  if (d.serial) b.push_back({fmt::format("S/N {}", *d.serial), palette::kSecondary});
  return b;
}

namespace {

void draw_device_header(const DeviceInfo& d) {
  const std::string_view icon = class_icon(d.device_class);
  label(icon, sized_font(30.0f), class_color(d.device_class));
  record_last_item("header_icon");
  same_line_space(4.0f);
  ImGui::BeginGroup();
  label(device_name(d), sized_font(18.0f, Emphasis::Strong), palette::kText);
  record_last_item("header_title");
  bool first = true;
  for (const auto& b : header_badges(d)) {
    // Every badge after the first goes on the same line as the one before it.
    if (!first) ImGui::SameLine();
    first = false;
    varnokt::badge(b.text, b.color);
  }
  ImGui::EndGroup();
}

// Narrower than the other buttons' 10, so that all thirteen tabs fit beside
// the "Clear" button at the start size of the window.
constexpr float kTabPaddingX = 8.0f;

bool tab_button(AppState& app, Tab tab) {
  const bool selected = app.current_tab == tab;
  ImGui::PushFont(text_font(TextStyle::Small));
  // Only the horizontal padding changes; the vertical padding keeps the style's value.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(kTabPaddingX, ImGui::GetStyle().FramePadding.y));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 3.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, selected ? 1.0f : 0.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, to_color(selected ? palette::kAccent : palette::kSecondary));
  ImGui::PushStyleColor(ImGuiCol_Button, selected ? accent_alpha(51) : IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, selected ? accent_alpha(51) : rgb(35, 48, 66));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, accent_alpha(128));
  ImGui::PushStyleColor(ImGuiCol_Border, to_color(palette::kAccent));
  // The tab's index scopes the ID, and the "##tab" suffix keeps the ID part out of the visible
  // label.
  ImGui::PushID(static_cast<int>(tab_index(tab)));
  const std::string text = std::string(tab_label(tab)) + "##tab";
  const bool clicked = ImGui::Button(text.c_str(), ImVec2(0.0f, 22.0f));
  record_last_item(fmt::format("tab_{}", tab_index(tab)));
  ImGui::PopID();
  // The pops must match the pushes: five colours, three style vars and one font.
  ImGui::PopStyleColor(5);
  ImGui::PopStyleVar(3);
  ImGui::PopFont();
  // The click is handled only after the style is restored, since click_tab may clear the log.
  if (clicked) click_tab(app, tab);
  return clicked;
}

void vertical_separator() {
  ImGui::SameLine();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // Draws a 1-pixel line from 2 to 20 pixels down the 22-pixel row, then a dummy that reserves the
  // room so the next tab follows it.
  ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x, p.y + 2.0f), ImVec2(p.x, p.y + 20.0f), to_color(palette::kDim), 1.0f);
  ImGui::Dummy(ImVec2(1.0f, 22.0f));
}

// The width draw_tab_bar takes: the buttons, the separator's point and the
// spacing between the fourteen items.
float tab_bar_width() {
  ImGui::PushFont(text_font(TextStyle::Small));
  // The 1 is the separator's width; one ItemSpacing per tab covers the gaps between the buttons
  // and the separator.
  float width = 1.0f + ImGui::GetStyle().ItemSpacing.x * static_cast<float>(TAB_COUNT);
  for (Tab tab : ALL_TABS) {
    const std::string_view text = tab_label(tab);
    width += ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + 2.0f * kTabPaddingX;
  }
  ImGui::PopFont();
  // Rounded up so a fractional shortfall never leaves the child narrower than its buttons.
  return std::ceil(width);
}

// ImGui scrolls a row sideways with Shift+wheel only; over the tab row the
// plain wheel does it too, as the row has nothing to scroll up and down.
void scroll_sideways_with_wheel() {
  const ImGuiIO& io = ImGui::GetIO();
  // Shift-wheel is left to ImGui and Ctrl-wheel is ignored; the row must be hovered and must have
  // something to scroll.
  if (io.MouseWheel == 0.0f || io.KeyShift || io.KeyCtrl || !ImGui::IsWindowHovered()) return;
  if (ImGui::GetScrollMaxX() <= 0.0f) return;
  // A positive wheel step scrolls left by five font heights: with a 13-pixel font, one notch moves
  // 65 pixels.
  ImGui::SetScrollX(ImGui::GetScrollX() - io.MouseWheel * 5.0f * ImGui::GetFontSize());
}

void draw_tab_bar(AppState& app) {
  bool first = true;
  for (Tab tab : ALL_TABS) {
    if (!first) ImGui::SameLine();
    first = false;
    tab_button(app, tab);
    // The separator follows the Bandwidth tab, splitting the row into two groups.
    if (tab == Tab::Bandwidth) vertical_separator();
  }
}

void draw_tab_row(AppState& app) {
  ImGui::PushFont(text_font(TextStyle::Small));
  const float clear_width = ImGui::CalcTextSize("Clear").x + ImGui::GetStyle().FramePadding.x * 2.0f;
  ImGui::PopFont();
  const float avail = frame_available_width();
  const float row_height = 26.0f;
  // The row shrinks to the tabs while they fit, and scrolls when they do not.
  const float room = std::max(1.0f, avail - clear_width - ImGui::GetStyle().ItemSpacing.x);
  const float tabs_width = std::min(tab_bar_width(), room);
  const float y = ImGui::GetCursorPosY();
  // Centres the 22-pixel buttons in the 26-pixel row by moving them 2 pixels down.
  ImGui::SetCursorPosY(y + (row_height - 22.0f) * 0.5f);
  // NoScrollbar hides the bar, while HorizontalScrollbar still allows sideways scrolling, which
  // the wheel handler drives.
  if (ImGui::BeginChild("##tab_row", ImVec2(tabs_width, 22.0f), false,
                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_HorizontalScrollbar |
                            ImGuiWindowFlags_NoBackground)) {
    draw_tab_bar(app);
    scroll_sideways_with_wheel();
  }
  ImGui::EndChild();
  ImGui::SameLine();
  // Moves the cursor to the right edge minus Clear's width, but never left of where SameLine put
  // it; Y then returns to the top of the row.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetCursorPosX() + frame_available_width() - clear_width));
  ImGui::SetCursorPosY(y);
  if (filled_button("Clear", true)) clear_log(*app.log);
  record_last_item("clear_log");
}

void draw_select_prompt() {
  vertical_space(100.0f);
  centred_label("Select a device from the list", sized_font(16.0f), palette::kSecondary);
  record_last_item("select_prompt");
  vertical_space(8.0f);
  centred_label("Hot-plug monitor active — devices appear within 2 seconds of connection", text_font(TextStyle::Small),
                palette::kDim);
}

// The help region's width, kept for the rest of the run once dragged.
float& help_width() {
  // Initialised once to the default; the returned reference lets the splitter write it.
  static float width = kHelpDefaultWidth;
  return width;
}

void draw_help_region(const DeviceInfo& d, Tab tab, float height) {
  if (ImGui::BeginChild("##help_region", ImVec2(help_width(), height), false, ImGuiWindowFlags_NoBackground)) {
    const ImVec2 min = ImGui::GetWindowPos();
    // NoBackground leaves the child transparent, so the card fill is drawn by hand over its whole
    // rectangle.
    ImGui::GetWindowDrawList()->AddRectFilled(min, ImVec2(min.x + help_width(), min.y + height),
                                              to_color(palette::kCardFill));
    ImGui::SetCursorPos(ImVec2(14.0f, 12.0f));
    // Wraps 14 pixels before the right edge, matching the 14-pixel left inset.
    ImGui::PushTextWrapPos(help_width() - 14.0f);
    ImGui::BeginGroup();
    draw_help_panel(tab, class_name(d.device_class));
    ImGui::EndGroup();
    ImGui::PopTextWrapPos();
  }
  ImGui::EndChild();
}

// The drag handle on the help region's left edge.
void draw_help_splitter(float height) {
  ImGui::InvisibleButton("##help_splitter", ImVec2(4.0f, height));
  if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  if (ImGui::IsItemActive())
    help_width() = std::clamp(help_width() - ImGui::GetIO().MouseDelta.x, kHelpMinWidth, kHelpMaxWidth);
}

}  // namespace

void draw_device_details(AppState& app, GuiContext& gui) {
  const DeviceInfo* selected = selected_device_info(app);
  if (!selected) {
    draw_select_prompt();
    return;
  }
  const DeviceInfo device = *selected;  // the tabs may refresh the list under us

  begin_frame({palette::kPanelFill, 0.0f, 16.0f, 16.0f, 10.0f, 10.0f, 0, true});
  draw_device_header(device);
  end_frame();
  separator();
  begin_frame({palette::kPanelFill, 0.0f, 8.0f, 8.0f, 4.0f, 0.0f, 0, true});
  draw_tab_row(app);
  end_frame();
  separator();

  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // Leaves room for the 4-pixel splitter and the two SameLine gaps: 900 available, help 300 and
  // spacing 8 give 900 - 300 - 4 - 16 = 580. Kept at 1 or more so ImGui never reads it as
  // fill-the-rest.
  const float tab_width = std::max(1.0f, avail.x - help_width() - 4.0f - 2.0f * spacing);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 6.0f));
  const bool open =
      ImGui::BeginChild("##tab_region", ImVec2(tab_width, avail.y), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  // Popped right after BeginChild, because the padding is taken when the child begins; windows
  // nested in the tab content keep the normal padding.
  ImGui::PopStyleVar();
  if (open) draw_central_panel(app, device.vid, device.pid, gui);
  // EndChild runs whether or not the child opened.
  ImGui::EndChild();
  ImGui::SameLine();
  draw_help_splitter(avail.y);
  ImGui::SameLine();
  draw_help_region(device, app.current_tab, avail.y);
}

}  // namespace varnokt
