/*
 * Draws the Tree tab with Dear ImGui in immediate mode. On each frame draw_tree_tab walks the
 * DeviceTree from the device header through the string, configuration and interface sections down
 * to the endpoint cards, taking every text, id and colour from the tree_view and endpoint_card
 * helpers. CentredRow lays out each line of mixed font sizes so that its items share a vertical
 * centre, and begin_frame/end_frame enclose the boxed parts. Every open_section that returns true
 * is followed by ImGui::TreePop once its body is drawn. refresh_tree draws the button row and
 * rebuilds a tree only on a click.
 */
#include "tree/tree_tab.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/spacing.h"
#include "ui/widgets.h"
#include "tree/endpoint_card.h"
#include "tree/refresh_tree.h"
#include "tree/tree_view.h"
#include "help/explain_field.h"
#include "usb/enumerate/enumerate.h"

namespace varnokt {
namespace {

// Every section starts open; ImGui keeps the state under the section's id.
constexpr ImGuiTreeNodeFlags kSectionFlags = ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_SpanAvailWidth;
// Grid spacing 20 by 3.
const ImVec2 kGridSpacing(20.0f, 3.0f);
// The button row is at least this tall; if the small font's line is taller, std::max picks that
// instead.
constexpr float kButtonHeight = 26.0f;

// Falls back to the current font size when the lookup gave null, which find_font does without an
// ImGui context or with an empty atlas.
float line_height(ImFont* font) { return font ? font->FontSize : ImGui::GetFontSize(); }

// One horizontal row whose items are centred on the row's height. Items
// follow each other at the item spacing, plus an explicit space.
class CentredRow {
 public:
  // BeginGroup makes the whole row act as one item for what comes after it. top_ saves the row's y
  // before any item moves the cursor, and every next() centres against that saved value.
  explicit CentredRow(float height) : height_(height) {
    ImGui::BeginGroup();
    top_ = ImGui::GetCursorPosY();
  }
  // EndGroup runs when the row goes out of scope, so each row lives in its own block and is closed
  // before the next row starts. Copying is deleted so that each BeginGroup gets exactly one
  // EndGroup.
  ~CentredRow() { ImGui::EndGroup(); }
  CentredRow(const CentredRow&) = delete;
  CentredRow& operator=(const CentredRow&) = delete;

  // Places the cursor for the next item, `item_height` high; the first item
  // sits `space` from the row's start.
  void next(float item_height, float space = 0.0f) {
    // The first item only shifts x by `space`; each later item stays on the same line, separated
    // by the item spacing plus `space`.
    if (first_)
      ImGui::SetCursorPosX(ImGui::GetCursorPosX() + space);
    else
      same_line_space(space);
    first_ = false;
    // Example: a 20-point row and a 14-point item put the item at top_ + 3. An item taller than
    // the row is clamped to top_ rather than raised above it.
    ImGui::SetCursorPosY(top_ + std::max(0.0f, (height_ - item_height) * 0.5f));
    // A framed item earlier on the line would push text down by its padding.
    ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset = 0.0f;
  }

 private:
  float height_;
  float top_ = 0.0f;
  bool first_ = true;
};

// The three text fonts are looked up once, when draw_tree_tab builds this, and passed down to
// every helper.
struct Fonts {
  ImFont* small = text_font(TextStyle::Small);
  ImFont* mono = text_font(TextStyle::Monospace);
};

// A collapsing section under its own id; the label, which may hold device
// text, is drawn through "%s". Pop with TreePop when open.
bool open_section(const SectionHeader& header, ImFont* font) {
  ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, to_color(header.color));
  const bool open = ImGui::TreeNodeEx(header.id.c_str(), kSectionFlags, "%s", header.label.c_str());
  // The header is recorded under its id, not its label, so the recorded name stays the same
  // whatever device text the label holds.
  record_last_item(header.id);
  ImGui::PopStyleColor();
  ImGui::PopFont();
  return open;
}

// Every pair goes through explain_field, each row is closed with end_row, and the grid is drawn
// only after all rows are in.
void draw_grid(std::string id, const std::vector<GridRow>& rows) {
  Grid grid(std::move(id), kGridSpacing);
  for (const GridRow& row : rows) {
    for (const GridPair& pair : row) explain_field(grid, pair.key, pair.value);
    grid.end_row();
  }
  grid.draw();
}

void draw_string_rows(const DeviceTree& tree, const Fonts& f) {
  for (const StringRow& row : string_rows(tree)) {
    // The row is as tall as the taller of the mono key and the small value, so both sit on one
    // centre line.
    CentredRow r(std::max(line_height(f.mono), line_height(f.small)));
    r.next(line_height(f.mono), 8.0f);
    label(row.key, f.mono, palette::kSecondary);
    r.next(line_height(f.small));
    label("  ", f.small, palette::kText);
    r.next(line_height(f.small));
    label(row.quoted_value, f.small, palette::kText);
  }
}

void draw_decoded_fields(const InterfaceNode& iface, const Fonts& f) {
  begin_frame({palette::kInnerBoxFill, 3.0f, 10.0f, 10.0f, 6.0f, 6.0f});
  for (const DecodedField& field : iface.fields) {
    CentredRow r(std::max(line_height(f.mono), line_height(f.small)));
    r.next(line_height(f.mono));
    label(field.label, f.mono, palette::kSecondary);
    r.next(line_height(f.small));
    label("  ", f.small, palette::kText);
    r.next(line_height(f.mono));
    label(field.value, f.mono, palette::kLightBlue);
  }
  end_frame();
}

// One line of its own, 8 points in.
void indented_line(std::string_view text, ImFont* font, Rgb color) {
  CentredRow r(line_height(font));
  r.next(line_height(font), 8.0f);
  label(text, font, color);
}

// The card's row height is the largest of its five fonts' heights. The tag gets two extra points
// for its badge frame, so an item of any of these sizes is centred without spilling out of the
// row.
void draw_endpoint_card(const EndpointNode& endpoint, const Fonts& f) {
  const EndpointCard card = endpoint_card(endpoint);
  ImFont* arrow_font = find_font(FontFace::Mono, 14.0f);
  ImFont* address_font = find_font(FontFace::MonoBold, 13.0f);
  const float tag_height = line_height(f.mono) + 2.0f;
  const float height = std::max({line_height(arrow_font), line_height(address_font), tag_height,
                                 line_height(f.small), line_height(f.mono)});

  begin_frame({palette::kCardFill, 3.0f, 16.0f, 10.0f, 4.0f, 4.0f});
  {
    CentredRow r(height);
    r.next(line_height(arrow_font));
    label(card.arrow, arrow_font, card.arrow_color);
    // The arrow is recorded under an id built from the endpoint address, and the tooltip attached
    // right after it shows the direction-specific explanation.
    record_last_item(fmt::format("ep_arrow:{:02X}", endpoint.address));
    explanation_tooltip(card.hover);

    r.next(line_height(address_font), 4.0f);
    label(card.address, address_font, palette::kText);

    r.next(tag_height, 6.0f);
    const Rgb c = card.tag_color;
    // The badge's border and text use the full tag colour, while its fill uses the same RGB at
    // kTagFillAlpha.
    begin_frame({c, 3.0f, 5.0f, 5.0f, 1.0f, 1.0f, IM_COL32(c.r, c.g, c.b, kTagFillAlpha)});
    label(card.tag, f.mono, c);
    end_frame();

    r.next(line_height(f.small), 6.0f);
    label(card.max_packet, f.small, palette::kValue);
    // Interval and extra are drawn only when endpoint_card set them: no interval for bulk, no
    // extra line without extra bytes.
    if (card.interval) {
      r.next(line_height(f.small));
      label(*card.interval, f.small, palette::kSecondary);
    }
    if (card.extra) {
      r.next(line_height(f.mono));
      label(*card.extra, f.mono, palette::kDim);
    }
  }
  end_frame();
}

void draw_interface_body(const InterfaceNode& iface, const Fonts& f) {
  {
    // The badge row is four points taller than the small font, leaving room for each badge's
    // frame.
    const float badge_height = line_height(f.small) + 4.0f;
    CentredRow r(badge_height);
    bool first = true;
    for (const std::string& badge : interface_badges(iface)) {
      // Only the first badge is indented eight points; the rest follow at the normal item spacing.
      r.next(badge_height, first ? 8.0f : 0.0f);
      first = false;
      varnokt::badge(badge, palette::kValue);
    }
  }
  // At most one detail block is drawn. Decoded fields win over raw extra bytes, and each block has
  // its own spacing above it.
  switch (interface_detail(iface)) {
    case InterfaceDetail::DecodedFields:
      vertical_space(4.0f);
      draw_decoded_fields(iface, f);
      break;
    case InterfaceDetail::ExtraBytes:
      vertical_space(2.0f);
      indented_line(extra_bytes_line(iface), f.mono, palette::kDim);
      break;
    case InterfaceDetail::Nothing: break;
  }
  vertical_space(4.0f);
  for (const EndpointNode& endpoint : iface.endpoints) {
    draw_endpoint_card(endpoint, f);
    vertical_space(2.0f);
  }
  // An interface with no endpoints gets a dim note instead of cards, so its open section is never
  // blank.
  if (iface.endpoints.empty()) {
    vertical_space(2.0f);
    indented_line(kNoEndpoints, f.small, palette::kDim);
  }
}

void draw_config_body(const ConfigNode& config, const Fonts& f) {
  begin_frame({palette::kCardFill, 3.0f, 10.0f, 10.0f, 6.0f, 6.0f});
  draw_grid(config_grid_id(config), config_rows(config));
  end_frame();
  for (const InterfaceNode& iface : config.interfaces) {
    // A closed interface section draws nothing and skips TreePop, which is needed only after
    // TreeNodeEx returned true.
    if (!open_section(interface_header(config.index, iface), sized_font(13.0f))) continue;
    draw_interface_body(iface, f);
    ImGui::TreePop();
  }
}

void draw_tree_body(const DeviceTree& tree, const Fonts& f) {
  begin_frame({palette::kCardFill, 4.0f, 12.0f, 12.0f, 8.0f, 8.0f});
  draw_grid(std::string(kSummaryGridId), summary_rows(tree));
  end_frame();
  vertical_space(4.0f);
  // The && short-circuits: with no string rows, open_section is never called, so no header appears
  // and no TreePop is needed.
  if (has_string_section(tree) && open_section(strings_header(tree), f.small)) {
    draw_string_rows(tree, f);
    ImGui::TreePop();
  }
  for (const ConfigNode& config : tree.configs) {
    if (!open_section(config_header(config), sized_font(13.0f))) continue;
    draw_config_body(config, f);
    ImGui::TreePop();
  }
}

}  // namespace

// The row is drawn every frame whether or not a click happens. Because of the short-circuit on the
// return line, enumeration runs only on the frame the enabled button is clicked.
bool refresh_tree(std::vector<DeviceTree>& trees, const std::vector<DeviceInfo>& devices,
                  std::optional<std::size_t> selected, bool busy, const Enumerator& enumerate) {
  ImFont* small = text_font(TextStyle::Small);
  bool clicked = false;
  {
    CentredRow r(std::max(kButtonHeight, line_height(small)));
    r.next(kButtonHeight);
    clicked = filled_button(kRefreshTreeButton, !busy);
    record_last_item("refresh_tree");
    r.next(line_height(small));
    label(kRefreshTreeNote, small, palette::kSecondary);
  }
  return clicked && refresh_selected_tree(trees, devices, selected, enumerate);
}

void draw_tree_tab(const std::optional<DeviceTree>& tree) {
  // Without a tree, only the prompt is drawn, padded 20 points above and below, and no section is
  // opened.
  if (!tree) {
    vertical_space(20.0f);
    label(kTreeNotAvailable, TextStyle::Body, palette::kSecondary);
    space(20.0f);
    return;
  }
  const Fonts fonts;
  // The device section uses a 15-point strong font; find_font returns the nearest loaded size of
  // that face.
  if (open_section(device_header(*tree), sized_font(15.0f, Emphasis::Strong))) {
    draw_tree_body(*tree, fonts);
    ImGui::TreePop();
  }
  space(20.0f);
}

}  // namespace varnokt
