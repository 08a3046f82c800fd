// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/workspace/workspace_model.h"

#include <algorithm>
#include <stdexcept>

namespace vemora::inspector {

// The pointer refers to the constant panel table, so it stays valid for the whole run; an unknown
// key gives null.
const PanelDefinition* find_panel_definition(std::string_view key) {
  for (const auto& panel_def : PANEL_DEFINITIONS)
    if (key == panel_def.key) return &panel_def;
  return nullptr;
}

namespace {

const PanelDefinition& definition_of(std::string_view key) {
  const PanelDefinition* panel_def = find_panel_definition(key);
  if (!panel_def) throw std::invalid_argument("unknown panel: " + std::string(key));
  return *panel_def;
}

}  // namespace

WorkspaceModel::WorkspaceModel() {
  // Every known key gets its entry here and no method removes one, so `state` throws only for a
  // key outside the panel table.
  for (const auto& panel_def : PANEL_DEFINITIONS) panels_[panel_def.key] = PanelState{};
}

WorkspaceModel::PanelState& WorkspaceModel::state(std::string_view key) {
  auto it = panels_.find(key);
  if (it == panels_.end()) throw std::invalid_argument("unknown panel: " + std::string(key));
  return it->second;
}

const WorkspaceModel::PanelState& WorkspaceModel::state(std::string_view key) const {
  auto it = panels_.find(key);
  if (it == panels_.end()) throw std::invalid_argument("unknown panel: " + std::string(key));
  return it->second;
}

Size WorkspaceModel::available_size() const {
  // A smaller view is treated as the minimum workspace and scrolled: a 900x700 viewport yields
  // 1120x700.
  return {std::max(viewport_.w, MIN_WORKSPACE_WIDTH), std::max(viewport_.h, MIN_WORKSPACE_HEIGHT)};
}

// Falls back from the given text to the panel's default geometry, then to its minimum size at the
// margin. A text without a position reads as 0, 0 and is moved to the margin. With `legacy`, a y
// of 150 becomes 42, 110 stops at the margin of 12, and 99 is left alone.
Rect WorkspaceModel::parse_panel_geometry(std::string_view key, std::string_view geometry, bool legacy) const {
  const PanelDefinition& panel_def = definition_of(key);
  Rect r;
  if (auto g = parse_geometry(geometry)) {
    r = {g->x, g->y, g->w, g->h};
  } else if (auto d = parse_geometry(panel_def.default_geometry)) {
    r = {d->x, d->y, d->w, d->h};
  } else {
    r = {WORKSPACE_MARGIN, WORKSPACE_MARGIN, panel_def.min_w, panel_def.min_h};
  }
  r.w = std::max(r.w, panel_def.min_w);
  r.h = std::max(r.h, panel_def.min_h);
  r.x = std::max(r.x, WORKSPACE_MARGIN);
  r.y = std::max(r.y, WORKSPACE_MARGIN);
  // The older layout stored screen positions of top-level windows, which sat
  // about one control bar lower than the workspace origin.
  if (legacy && r.y >= 100) r.y = std::max(WORKSPACE_MARGIN, r.y - 108);
  return r;
}

void WorkspaceModel::set_panel_rect(std::string_view key, int x, int y, int w, int h) {
  const PanelDefinition& panel_def = definition_of(key);
  PanelState& p = state(key);
  w = std::max(w, panel_def.min_w);
  h = std::max(h, panel_def.min_h);
  // Minimised panels override the requested height here, so any caller, tiling included, keeps
  // them collapsed. The width was already raised to the panel's minimum, so the input panel ends
  // up 540 wide even when `minimize` asks for 420.
  if (p.minimized) {
    w = std::max(260, std::min(w, std::max(panel_def.min_w, 420)));
    h = MINIMIZED_PANEL_HEIGHT;
  }
  p.rect = Rect{std::max(x, WORKSPACE_MARGIN), std::max(y, WORKSPACE_MARGIN), w, h};
}

void WorkspaceModel::set_panel_geometry(std::string_view key, std::string_view geometry, bool legacy) {
  Rect r = parse_panel_geometry(key, geometry, legacy);
  set_panel_rect(key, r.x, r.y, r.w, r.h);
}

void WorkspaceModel::fit(int input_content_width) {
  input_content_width_ = input_content_width;
  const Size avail = available_size();
  const int W = avail.w;
  const int H = avail.h;
  const int m = WORKSPACE_MARGIN;
  const int g = WORKSPACE_GAP;
  const PanelDefinition& in = PANEL_DEFINITIONS[0];
  const PanelDefinition& res = PANEL_DEFINITIONS[1];
  const PanelDefinition& out = PANEL_DEFINITIONS[2];
  const int C = input_content_width;

  // The content grows beyond the view when the input text and the result panel's minimum do not
  // fit side by side. With a text width of 2000 it becomes 2000 + 540 + 24 + 12 = 2576, and the
  // workspace scrolls.
  const int content_w = std::max(W, C + res.min_w + 2 * m + g);
  const int content_h = std::max(H, in.min_h + out.min_h + 2 * m + g);
  const int usable_w = std::max(in.min_w + res.min_w + g, content_w - 2 * m);
  // The input panel takes the width its text wants, within its own minimum and what the result
  // panel can spare. For a 1440x900 view and a text width of 700, the usable width is 1416, the
  // left panel gets 700 and the right one 704. The top row is 380 high and the table 484, so both
  // edges end 12 short of the view.
  const int left_w = std::max(in.min_w, std::min(C, std::max(in.min_w, usable_w - res.min_w - g)));
  const int right_w = std::max(res.min_w, usable_w - left_w - g);
  const int top_h = std::max({in.min_h, res.min_h, std::min(MAX_TOP_ROW_HEIGHT, content_h - out.min_h - 2 * m - g)});
  const int table_h = std::max(out.min_h, content_h - top_h - 2 * m - g);
  const int table_w = std::max(out.min_w, usable_w);

  set_panel_rect(in.key, m, m, left_w, top_h);
  set_panel_rect(res.key, m + left_w + g, m, right_w, top_h);
  set_panel_rect(out.key, m, m + top_h + g, table_w, table_h);
  // A maximised panel keeps filling the view when the window is resized.
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    // This runs after the tiling, which has just overwritten the maximised rectangle.
    // `restore_rect` is not touched, so restoring still returns to the earlier place.
    if (state(panel_def.key).maximized) {
      Rect r = maximized_rect();
      set_panel_rect(panel_def.key, r.x, r.y, r.w, r.h);
    }
  }
}

Size WorkspaceModel::scroll_region() const {
  const Size avail = available_size();
  int right = 0;
  int bottom = 0;
  bool any = false;
  for (const auto& [key, p] : panels_) {
    // Hidden panels and panels not yet placed must not stretch the scroll area.
    if (!p.rect || !p.visible) continue;
    any = true;
    right = std::max(right, p.rect->x + p.rect->w);
    bottom = std::max(bottom, p.rect->y + p.rect->h);
  }
  if (!any) return avail;
  return {std::max(avail.w, right + WORKSPACE_MARGIN), std::max(avail.h, bottom + WORKSPACE_MARGIN)};
}

void WorkspaceModel::show(std::string_view key) { state(key).visible = true; }

void WorkspaceModel::close(std::string_view key) {
  PanelState& p = state(key);
  p.minimized = false;
  p.maximized = false;
  p.visible = false;
}

void WorkspaceModel::minimize(std::string_view key) {
  PanelState& p = state(key);
  if (!p.rect) return;
  // An already saved rectangle is kept, so minimising a maximised panel and then restoring it
  // returns to the normal size, not the maximised one.
  if (!p.restore_rect) p.restore_rect = p.rect;
  p.maximized = false;
  // The flag must be set before `set_panel_rect`, which reads it; otherwise the height would be
  // raised to the panel's minimum.
  p.minimized = true;
  Rect r = *p.rect;
  set_panel_rect(key, r.x, r.y, std::min(r.w, 420), MINIMIZED_PANEL_HEIGHT);
}

Rect WorkspaceModel::maximized_rect() const {
  const Size avail = available_size();
  const int m = WORKSPACE_MARGIN;
  return {m, m, std::max(320, avail.w - 2 * m), std::max(220, avail.h - 2 * m)};
}

void WorkspaceModel::maximize(std::string_view key) {
  PanelState& p = state(key);
  if (!p.restore_rect && p.rect) p.restore_rect = p.rect;
  // Cleared before the rectangle is set, or the panel would be forced to the minimised height.
  p.minimized = false;
  p.maximized = true;
  Rect r = maximized_rect();
  set_panel_rect(key, r.x, r.y, r.w, r.h);
}

void WorkspaceModel::restore(std::string_view key) {
  PanelState& p = state(key);
  // Taken out before the reset so that the next minimise or maximise saves a fresh rectangle.
  // Without a saved one, the fallback below tiles all panels again, not just this one.
  std::optional<Rect> back = p.restore_rect;
  p.restore_rect.reset();
  p.minimized = false;
  p.maximized = false;
  if (back) {
    set_panel_rect(key, back->x, back->y, back->w, back->h);
  } else {
    fit(input_content_width_);
  }
  p.visible = true;
}

void WorkspaceModel::toggle_maximize(std::string_view key) {
  const PanelState& p = state(key);
  if (p.minimized || p.maximized) {
    restore(key);
  } else {
    maximize(key);
  }
}

void WorkspaceModel::show_all() {
  // Minimised and maximised flags survive, so the tiling keeps those panels collapsed or filling
  // the view; `arrange_evenly` clears them first.
  for (auto& [key, p] : panels_) p.visible = true;
  fit(input_content_width_);
}

void WorkspaceModel::arrange_evenly() {
  for (auto& [key, p] : panels_) {
    p.minimized = false;
    p.maximized = false;
    p.restore_rect.reset();
    p.visible = true;
  }
  fit(input_content_width_);
}

bool WorkspaceModel::begin_drag(std::string_view key, int pointer_x, int pointer_y) {
  const PanelState& p = state(key);
  if (p.maximized || !p.rect) return false;
  // The key is copied because the caller's view may not outlive the drag. Pointer and panel start
  // positions are kept together for `drag_to`.
  drag_ = Drag{std::string(key), pointer_x, pointer_y, p.rect->x, p.rect->y};
  return true;
}

bool WorkspaceModel::drag_to(int pointer_x, int pointer_y) {
  if (!drag_) return false;
  PanelState& p = state(drag_->key);
  if (!p.rect) return false;
  // The position is worked out from the start of the drag, not from the last step, so motion
  // swallowed by the margin is not lost. From x 100 and pointer 50, moving to -80 stops at 12, and
  // returning to 50 gives 100 again. Only left and top are limited.
  p.rect->x = std::max(WORKSPACE_MARGIN, drag_->start_x + pointer_x - drag_->pointer_x);
  p.rect->y = std::max(WORKSPACE_MARGIN, drag_->start_y + pointer_y - drag_->pointer_y);
  return true;
}

void WorkspaceModel::end_drag() { drag_.reset(); }

std::optional<Rect> WorkspaceModel::rect(std::string_view key) const { return state(key).rect; }
bool WorkspaceModel::visible(std::string_view key) const { return state(key).visible; }
bool WorkspaceModel::minimized(std::string_view key) const { return state(key).minimized; }
bool WorkspaceModel::maximized(std::string_view key) const { return state(key).maximized; }
std::optional<Rect> WorkspaceModel::restore_geometry(std::string_view key) const { return state(key).restore_rect; }

int input_content_width(const std::vector<std::string_view>& lines, const std::function<int(std::string_view)>& measure,
                        int min_width) {
  if (lines.empty()) return min_width;
  int widest = 0;
  const size_t measured = std::min<size_t>(lines.size(), INPUT_MEASURE_LINE_LIMIT);
  for (size_t i = 0; i < measured; ++i) widest = std::max(widest, measure(lines[i]));
  if (lines.size() > measured) {
    auto longest = std::max_element(lines.begin(), lines.end(),
                                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
    widest = std::max(widest, measure(*longest));
  }
  return std::max(min_width, widest + 72);
}

}  // namespace vemora::inspector
