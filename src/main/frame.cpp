/*
 * Lays out each frame as four fixed ImGui windows that tile the main viewport's work area: a top
 * bar, a status bar along the bottom, the device list on the left and the central panel filling
 * the rest. The bar heights come from the row height and the small font, and the middle band takes
 * what is left, never below zero. The top bar runs before the filter is computed, so devices
 * refreshed by Scan in this frame already appear in the list. Divider lines go on the foreground
 * draw list last, so every region's fill lies beneath them.
 */
#include "main/frame.h"

#include <algorithm>

#include <fmt/format.h>

#include "main/details_panel.h"
#include "main/device_list.h"
#include "jobs/jobs.h"
#include "ui/widgets.h"

namespace varnokt {
namespace {

// Regions cannot be moved, resized, saved to settings or raised on focus, so their places come
// only from update_frame and their stacking stays in submission order.
constexpr ImGuiWindowFlags kRegionFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                          ImGuiWindowFlags_NoFocusOnAppearing;
constexpr float kRowHeight = 26.0f;  // the button height sets the bars' rows

// Centres the label vertically in the top bar's row, then records it under `key` as the last item.
void row_label(float row_top, std::string_view text, ImFont* font, Rgb color, std::string_view key) {
  label_in_row(row_top, kRowHeight, text, font, color);
  record_last_item(key);
}

// Each item is placed against the same row top; after SameLine the cursor Y is reset to `top`,
// because items of different heights would otherwise leave the row uneven.
void draw_top_bar(AppState& app, GuiContext& gui) {
  const float top = ImGui::GetCursorPosY();
  ImFont* title = sized_font(18.0f);
  centre_in_row(top, kRowHeight, font_height(title));
  label("Varnokt", title, palette::kAccent);
  ImGui::SameLine();
  // A 1 px vertical divider after the title, inset 3 px from the row's top and bottom; the Dummy
  // moves the cursor past it so the Scan button does not land on it.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float y0 = ImGui::GetWindowPos().y + top;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x, y0 + 3.0f), ImVec2(p.x, y0 + kRowHeight - 3.0f),
                                      to_color(palette::kDim), 1.0f);
  ImGui::Dummy(ImVec2(1.0f, 1.0f));
  ImGui::SameLine();
  ImGui::SetCursorPosY(top);
  // Scan is disabled while a job is busy, so a second refresh cannot start on top of a running
  // one.
  if (filled_button("⟳  Scan", !is_busy(*app.busy))) refresh_devices(app);
  record_last_item("scan");
  ImFont* small = text_font(TextStyle::Small);
  if (is_busy(*app.busy)) {
    ImGui::SameLine();
    const float size = 18.0f;
    centre_in_row(top, kRowHeight, size);
    spinner(size);
    request_repaint(*gui.repaint);  // keep frames coming while the job runs
    ImGui::SetCursorPosY(top);
    row_label(top, "Working…", small, palette::kSecondary, "working");
  }
  // Each count appears only when nonzero, coloured by direction, with two leading spaces to
  // separate it from what comes before.
  const HotplugCounts counts = count_events(*app.hotplug_events);
  if (counts.connected > 0)
    row_label(top, fmt::format("  +{}", counts.connected), small, palette::kGreen, "connected_count");
  if (counts.disconnected > 0)
    row_label(top, fmt::format("  -{}", counts.disconnected), small, palette::kRed, "disconnected_count");
}

void draw_status_bar(const AppState& app) {
  ImFont* small = text_font(TextStyle::Small);
  label(app.status, small, palette::kSecondary);
  const std::string count = fmt::format("{} device(s)", app.devices.size());
  ImGui::SameLine();
  ImGui::PushFont(small);
  const float w = ImGui::CalcTextSize(count.c_str()).x;
  ImGui::PopFont();
  // Right-aligns the count; when the status text is already wider, std::max keeps the count after
  // it rather than overlapping it.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - w));
  label(count, small, palette::kSecondary);
}

// One fixed region of the window with its fill and inner margins.
bool begin_region(const char* id, ImVec2 pos, ImVec2 size, Rgb fill, ImVec2 padding) {
  // The padding, rounding, border and fill are read by Begin, so they are pushed before it and
  // popped right after; the caller must call End whatever this returns.
  ImGui::SetNextWindowPos(pos);
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, to_color(fill));
  const bool open = ImGui::Begin(id, nullptr, kRegionFlags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  return open;
}

}  // namespace

void update_frame(AppState& app, GuiContext& gui) {
  start_hotplug_monitor_once(app, gui.repaint, start_detached_thread);

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImVec2 origin = vp->WorkPos, size = vp->WorkSize;
  // Worked example: top_h = 26 + 12 = 38; with a 16 px small font, status_h = 24, so a 600 px work
  // area leaves middle_h = 538.
  const float top_h = kRowHeight + 12.0f;
  const float status_h = font_height(text_font(TextStyle::Small)) + 8.0f;
  // Clamped so a window shorter than both bars gives the middle regions zero height instead of a
  // negative one.
  const float middle_h = std::max(0.0f, size.y - top_h - status_h);
  const ImU32 line = to_color(palette::kDim);

  if (begin_region("##top_bar", origin, ImVec2(size.x, top_h), palette::kPanelFill, ImVec2(12.0f, 6.0f)))
    draw_top_bar(app, gui);
  // End pairs with Begin even when Begin returned false, as ImGui requires.
  ImGui::End();

  if (begin_region("##status_bar", ImVec2(origin.x, origin.y + size.y - status_h), ImVec2(size.x, status_h),
                   palette::kInnerBoxFill, ImVec2(12.0f, 4.0f)))
    draw_status_bar(app);
  ImGui::End();

  // The filter is applied after the top bar, so a Scan in this frame is seen.
  const std::vector<std::size_t> filtered = filtered_indices(app);
  if (begin_region("##device_list_panel", ImVec2(origin.x, origin.y + top_h), ImVec2(kSidePanelWidth, middle_h),
                   palette::kPanelFill, ImVec2(0.0f, 0.0f)))
    draw_side_panel(app, filtered);
  ImGui::End();

  // The central panel starts where the device list ends, and its width is clamped at zero for
  // windows narrower than the list.
  if (begin_region("##central_panel", ImVec2(origin.x + kSidePanelWidth, origin.y + top_h),
                   ImVec2(std::max(0.0f, size.x - kSidePanelWidth), middle_h), palette::kWindowFill,
                   ImVec2(0.0f, 0.0f)))
    draw_device_details(app, gui);
  ImGui::End();

  // The thin dividing lines along the inner edges of the three outer regions.
  ImDrawList* fg = ImGui::GetForegroundDrawList();
  // Lines at 0.5 px along the top bar's bottom edge, the status bar's top edge and the list's
  // right edge.
  fg->AddLine(ImVec2(origin.x, origin.y + top_h), ImVec2(origin.x + size.x, origin.y + top_h), line, 0.5f);
  fg->AddLine(ImVec2(origin.x, origin.y + size.y - status_h), ImVec2(origin.x + size.x, origin.y + size.y - status_h),
              line, 0.5f);
  fg->AddLine(ImVec2(origin.x + kSidePanelWidth, origin.y + top_h),
              ImVec2(origin.x + kSidePanelWidth, origin.y + top_h + middle_h), line, 0.5f);
}

}  // namespace varnokt
