// SPDX-License-Identifier: BSD-3-Clause
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include "inspector/table/result_table.h"

#include "engine/cache/response_cache.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/fonts.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/input/input_panel.h"
#include "inspector/vemora_gui.h"

namespace vemora::inspector {
namespace {

// Brings the window geometry, panels, table columns and settings back from the layout file, and
// collects and saves them again. _restore_layout() applies the plain values at once and leaves the
// arrangement to a timer, which calls _apply_layout() for a complete file and
// _apply_default_layout() otherwise. The context's layout_restoring flag is shared by both paths:
// while it is set, the save methods return without writing, so a half-built arrangement cannot
// replace the stored one. Both paths end by clearing the flag and emitting layout_restored.
constexpr int LAYOUT_APPLY_DELAY_MS = 120;
constexpr int LAYOUT_RETRY_DELAY_MS = 150;
// Attempts count from 0, so 8 allows attempts 0 to 7: seven retries 150 ms apart, a little over a
// second of waiting.
constexpr int LAYOUT_MAX_ATTEMPTS = 8;

}  // namespace

void VemoraGui::_resolve_layout_file() { layout_store_.resolve(); }

QString VemoraGui::_clamp_geometry_to_screen(const QString& geometry, const QString& fallback) const {
  std::optional<int> w;
  std::optional<int> h;
  // Without any screen both sizes stay empty and the shared helper gets no limits.
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    w = s->geometry().width();
    h = s->geometry().height();
  }
  return QString::fromStdString(clamp_geometry_to_screen(geometry.toStdString(), fallback.toStdString(), w, h));
}

// Text that cannot be parsed leaves the window as it is. Sizes below the minimum are raised to it,
// and the window moves only if the text named a position.
void VemoraGui::apply_window_geometry(const QString& geometry) {
  auto g = parse_geometry(geometry.toStdString());
  if (!g) return;
  resize(std::max(g->w, minimumWidth()), std::max(g->h, minimumHeight()));
  if (g->has_position) move(g->x, g->y);
}

std::optional<Size> VemoraGui::_get_layout_geometry() const {
  if (width() <= 0 || height() <= 0) return std::nullopt;
  return Size{width(), height()};
}

std::optional<Rect> VemoraGui::_get_layout_geometry_with_position() const {
  if (width() <= 0 || height() <= 0) return std::nullopt;
  return Rect{x(), y(), width(), height()};
}

void VemoraGui::_restore_layout() {
  std::optional<nlohmann::json> data;
  if (!layout_store_.layout_file().empty()) data = read_layout_object(layout_store_.layout_file());
  if (!data) {
    _log("layout: no usable layout file, default layout");
    _apply_default_layout();
    return;
  }
  // Kept in a member because the arrangement is applied from a timer, after this function has
  // returned.
  loaded_layout_ = data;
  RestoredLayout restored = restore_layout_values(*data, context_->settings(), context_->histories());
  // The cache was configured from default settings in the constructor; the restored ones may
  // differ.
  configure_wamo_cache(std::nullopt, context_->settings().wamo_cache_enabled, false);
  if (restored.font_size) _set_font(*restored.font_size, false);
  if (restored.ui_language) _set_ui_language(QString::fromStdString(*restored.ui_language), true, false);
  input_panel_->_update_history_widgets();
  if (restored.window_geometry) {
    apply_window_geometry(_clamp_geometry_to_screen(QString::fromStdString(*restored.window_geometry), QString()));
  }
  // One stored half is enough; the missing one keeps the table's current value.
  if (restored.sort_column || !restored.sort_direction.empty()) {
    result_table_->set_sort_state(restored.sort_column.value_or(result_table_->sort_column()),
                                  restored.sort_direction.empty() ? result_table_->sort_direction()
                                                                  : restored.sort_direction);
  }
  _log("layout: restored from " + QString::fromStdString(layout_store_.layout_file().string()));
  QTimer::singleShot(LAYOUT_APPLY_DELAY_MS, this, [this] {
    // Falling back here affects only the arrangement: font, language and settings restored above
    // stay in force.
    if (loaded_layout_ && layout_is_complete(*loaded_layout_)) {
      _apply_layout(0);
    } else {
      _log("layout: incomplete layout file, default arrangement");
      _apply_default_layout();
    }
  });
}

void VemoraGui::_apply_layout(int attempt) {
  if (!loaded_layout_) {
    _apply_default_layout();
    return;
  }
  const nlohmann::json& data = *loaded_layout_;
  // A missing key and a value that is not a string both give empty text, so a damaged entry falls
  // back instead of throwing.
  auto text_of = [&](const std::string& key) -> std::string {
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  std::string window = text_of("geometry_full");
  if (window.empty()) window = text_of("geometry");
  if (!window.empty()) apply_window_geometry(_clamp_geometry_to_screen(QString::fromStdString(window), QString()));

  const bool legacy = is_legacy_layout(data);
  bool all_placed = true;
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    // The panel key names the entry: input_window would be looked up as input_window_geometry.
    std::string geometry = text_of(std::string(panel_def.key) + "_geometry");
    if (geometry.empty()) geometry = panel_def.default_geometry;
    workspace_.set_panel_geometry(panel_def.key, geometry, legacy);
    _show_floating_window(panel_def.key, true);
    if (!workspace_.rect(panel_def.key) || !parse_geometry(geometry)) all_placed = false;
  }
  _update_workspace_scrollregion();

  nlohmann::json columns = data.contains("display_columns") ? migrate_display_columns(data["display_columns"])
                                                            : nlohmann::json();
  _apply_table_column_layout(columns, data.contains("column_widths") ? data["column_widths"] : nlohmann::json());
  _fit_workspace_to_viewport(false);

  // Attempt 6 can still schedule attempt 7; attempt 7 computes 8, which is not below 8, and
  // carries on with what it has. The restoring flag stays set between attempts.
  if (!all_placed && attempt + 1 < LAYOUT_MAX_ATTEMPTS) {
    QTimer::singleShot(LAYOUT_RETRY_DELAY_MS, this, [this, attempt] { _apply_layout(attempt + 1); });
    return;
  }
  _ensure_window_visible();
  // Cleared after the window is shown, since that step processes resize and move events that would
  // otherwise schedule a save.
  context_->set_layout_restoring(false);
  emit layout_restored();
}

void VemoraGui::_apply_default_layout() {
  context_->set_layout_restoring(true);
  apply_window_geometry(_clamp_geometry_to_screen(DEFAULT_WINDOW_GEOMETRY, DEFAULT_WINDOW_GEOMETRY));
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    workspace_.set_panel_geometry(panel_def.key, panel_def.default_geometry);
    _show_floating_window(panel_def.key, true);
  }
  _apply_table_column_layout(nlohmann::json(), nlohmann::json());
  _fit_workspace_to_viewport(false);
  QTimer::singleShot(20, this, [this] { _ensure_window_visible(); });
  // Finishes well after the 20 ms step above, giving the event loop time to settle the sizes.
  QTimer::singleShot(250, this, [this] { _finish_layout_restore(); });
}

void VemoraGui::_finish_layout_restore() {
  _fit_workspace_to_viewport(false);
  _ensure_window_visible();
  // Must precede _save_layout(), which returns at once while the flag is set.
  context_->set_layout_restoring(false);
  _save_layout();
  emit layout_restored();
}

void VemoraGui::_ensure_window_visible() {
  // Timers may still fire after closing; without this test they would show the window again.
  if (closing_) return;
  QApplication::processEvents();
  if (isMinimized()) showNormal();
  if (!isVisible()) show();
  raise();
  activateWindow();
  const QString current = QString::fromStdString(format_geometry(width(), height(), x(), y()));
  const QString clamped = _clamp_geometry_to_screen(current, current);
  // Applied only when clamping changed the text, so a window that already fits is left alone.
  if (clamped != current) apply_window_geometry(clamped);
}

nlohmann::ordered_json VemoraGui::_collect_layout() const {
  LayoutSnapshot s;
  s.window_geometry_full = format_geometry(width(), height(), x(), y());
  for (const auto& panel_def : PANEL_DEFINITIONS) s.panels.push_back({panel_def.key, workspace_.rect(panel_def.key), workspace_.visible(panel_def.key)});
  s.font_size = context_->font_size();
  s.display_columns = _table_display_columns();
  s.column_widths = column_widths_;
  if (table_) {
    for (size_t i = 0; i < TABLE_COLUMNS.size(); ++i) {
      const int width = table_->columnWidth(static_cast<int>(i));
      // Visible columns report their current width; hidden ones keep the remembered width copied
      // above.
      if (!table_->isColumnHidden(static_cast<int>(i)) && width > 0) s.column_widths[TABLE_COLUMNS[i].id] = width;
    }
  }
  s.ui_language = context_->language().toStdString();
  s.settings = context_->settings();
  s.histories = context_->histories();
  if (result_table_) {
    s.sort_column = result_table_->sort_column();
    s.sort_direction = result_table_->sort_direction();
  }
  return collect_layout(s);
}

std::string VemoraGui::_layout_key() const { return layout_key(_collect_layout()); }

void VemoraGui::_save_layout() {
  if (context_->layout_restoring()) return;
  // This save covers whatever a pending deferred one would have written.
  deferred_save_timer_.stop();
  if (!layout_store_.save(_collect_layout())) _log("layout: no location could be written");
}

void VemoraGui::_autosave_layout() {
  if (context_->layout_restoring()) return;
  layout_store_.autosave(_collect_layout());
}

void VemoraGui::schedule_save() {
  if (context_->layout_restoring() || closing_) return;
  // Starting the single-shot timer again restarts its 250 ms, so dragging the window gives one
  // save after the last movement.
  deferred_save_timer_.start();
}

void VemoraGui::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  schedule_save();
}

void VemoraGui::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  schedule_save();
}

}  // namespace vemora::inspector
