// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/layout/window_layout.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>

#include "inspector/core/settings/cache_commands.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_panel.h"
#include "inspector/shell/window_shell.h"
#include "inspector/table/column_layout.h"
#include "inspector/table/result_table.h"
#include "inspector/workspace/workspace.h"

namespace vemora::inspector {
namespace {

constexpr int LAYOUT_APPLY_DELAY_MS = 120;
constexpr int LAYOUT_RETRY_DELAY_MS = 150;
// Counts the first attempt too: attempts 0 to 7, so at most 7 retries, spread over about 7 * 150 =
// 1050 ms.
constexpr int LAYOUT_MAX_ATTEMPTS = 8;

}  // namespace

WindowLayout::WindowLayout(InspectorContext& context, QMainWindow& window, WindowShell& shell, Workspace& workspace,
                           ResultTable& table, InputPanel& input, std::vector<LayoutLocation> locations)
    : QObject(&window),
      context_(context),
      window_(window),
      shell_(shell),
      workspace_(workspace),
      table_(table),
      input_(input),
      store_(std::move(locations), [&context](const std::string& line) { context._log(QString::fromStdString(line)); }) {
  connect(&context_, &InspectorContext::save_layout_requested, this, &WindowLayout::_save_layout);
  deferred_save_timer_.setSingleShot(true);
  deferred_save_timer_.setInterval(250);
  connect(&deferred_save_timer_, &QTimer::timeout, this, [this] { _save_layout(); });
  autosave_timer_.setInterval(2000);
  connect(&autosave_timer_, &QTimer::timeout, this, [this] { _autosave_layout(); });
  // _save_layout returns at once while a restore is still under way, so this early save takes
  // effect only if the restore is over by then.
  QTimer::singleShot(500, this, [this] { _save_layout(); });
  // The timer starts after 2 seconds and then waits its own interval, so the first autosave comes
  // about 4 seconds after construction.
  QTimer::singleShot(2000, this, [this] { autosave_timer_.start(); });
  window_.installEventFilter(this);
}

WindowLayout::~WindowLayout() { window_.removeEventFilter(this); }

// Only observes: the result of the base class is passed on, so the window still handles its resize
// and move events itself.
bool WindowLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) schedule_save();
  return QObject::eventFilter(watched, event);
}

// Falls back to the primary screen when the window has none yet. With no screen at all, both sizes
// stay empty and the core function gets no limits.
QString WindowLayout::clamp_geometry_to_screen(const QString& geometry, const QString& fallback) const {
  std::optional<int> w;
  std::optional<int> h;
  if (QScreen* s = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen()) {
    w = s->geometry().width();
    h = s->geometry().height();
  }
  return QString::fromStdString(
      inspector::clamp_geometry_to_screen(geometry.toStdString(), fallback.toStdString(), w, h));
}

// Text that cannot be parsed leaves the window as it is. A size below the window's minimum is
// raised to it, so with a minimum width of 800 a stored 600 becomes 800; without a position only
// the size changes.
void WindowLayout::apply_window_geometry(const QString& geometry) {
  auto g = parse_geometry(geometry.toStdString());
  if (!g) return;
  window_.resize(std::max(g->w, window_.minimumWidth()), std::max(g->h, window_.minimumHeight()));
  if (g->has_position) window_.move(g->x, g->y);
}

void WindowLayout::_restore_layout() {
  std::optional<nlohmann::json> data;
  if (!store_.layout_file().empty()) data = read_layout_object(store_.layout_file());
  if (!data) {
    context_._log("layout: no usable layout file, default layout");
    apply_default_layout();
    return;
  }
  // Kept in a member because the panels are arranged from timer callbacks, after this function and
  // its local data are gone.
  loaded_ = data;
  // Receives the context's settings and the histories themselves, so the cache configuration and
  // the history combos, which read them, have to come after this call.
  RestoredLayout restored = restore_layout_values(*data, context_.settings(), input_.fields().histories());
  configure_cache_from_settings(context_.settings());
  if (restored.font_size) shell_._set_font(*restored.font_size, false);
  if (restored.ui_language) shell_._set_ui_language(QString::fromStdString(*restored.ui_language), false);
  input_.fields()._update_history_widgets();
  if (restored.window_geometry) {
    apply_window_geometry(clamp_geometry_to_screen(QString::fromStdString(*restored.window_geometry), QString()));
  }
  // One of the two may be stored without the other; the missing one keeps the table's current
  // value.
  if (restored.sort_column || !restored.sort_direction.empty()) {
    table_.set_sort_state(restored.sort_column.value_or(table_.sort_column()),
                          restored.sort_direction.empty() ? table_.sort_direction() : restored.sort_direction);
  }
  context_._log("layout: restored from " + QString::fromStdString(store_.layout_file().string()));
  // Panels wait for a later turn of the event loop, after the window geometry, font and language
  // set above.
  QTimer::singleShot(LAYOUT_APPLY_DELAY_MS, this, [this] {
    if (loaded_ && layout_is_complete(*loaded_)) {
      apply_layout(0);
    } else {
      context_._log("layout: incomplete layout file, default arrangement");
      apply_default_layout();
    }
  });
}

// Applies the window, panels, columns and viewport fit from the loaded data, and repeats all of it
// on a retry. It ends the restore once the panels are placed or the attempts are used up, so a
// panel that never gets a place cannot hold the window in the restoring state.
void WindowLayout::apply_layout(int attempt) {
  if (!loaded_) {
    apply_default_layout();
    return;
  }
  const nlohmann::json& data = *loaded_;
  // A missing key and a value that is not a string both give an empty string, which the callers
  // below replace with a fallback.
  auto text_of = [&](const std::string& key) -> std::string {
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  std::string window = text_of("geometry_full");
  if (window.empty()) window = text_of("geometry");
  if (!window.empty()) apply_window_geometry(clamp_geometry_to_screen(QString::fromStdString(window), QString()));

  const bool legacy = is_legacy_layout(data);
  bool all_placed = true;
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    std::string geometry = text_of(std::string(panel_def.key) + "_geometry");
    if (geometry.empty()) geometry = panel_def.default_geometry;
    workspace_.set_panel_geometry(panel_def.key, QString::fromStdString(geometry), legacy);
    workspace_._show_floating_window(panel_def.key, true);
    // A panel counts as placed when the workspace model has a rectangle for it and its geometry
    // text can be parsed; one failure is enough to ask for another attempt.
    if (!workspace_.model().rect(panel_def.key) || !parse_geometry(geometry)) all_placed = false;
  }
  workspace_._update_workspace_scrollregion();

  // Without stored columns this stays a null value, the same argument apply_default_layout passes.
  nlohmann::json columns = data.contains("display_columns")
                               ? migrate_display_columns(data["display_columns"],
                                                         data.contains("column_widths") ? data["column_widths"] : nullptr)
                               : nlohmann::json();
  table_.columns()._apply_table_column_layout(columns,
                                              data.contains("column_widths") ? data["column_widths"] : nlohmann::json());
  workspace_._fit_workspace_to_viewport(false);

  if (!all_placed && attempt + 1 < LAYOUT_MAX_ATTEMPTS) {
    QTimer::singleShot(LAYOUT_RETRY_DELAY_MS, this, [this, attempt] { apply_layout(attempt + 1); });
    return;
  }
  // Runs while the restoring flag is still set, so that moves and resizes handled in the meantime
  // do not schedule a save. The flag is cleared before the announcement, so listeners already find
  // saving enabled.
  ensure_window_visible();
  context_.set_layout_restoring(false);
  context_.notify_layout_restored();
}

void WindowLayout::apply_default_layout() {
  // Blocks saves until finish_layout_restore clears the flag 250 ms later, so a half-built
  // arrangement does not reach the layout file.
  context_.set_layout_restoring(true);
  apply_window_geometry(clamp_geometry_to_screen(DEFAULT_WINDOW_GEOMETRY, DEFAULT_WINDOW_GEOMETRY));
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    workspace_.set_panel_geometry(panel_def.key, panel_def.default_geometry);
    workspace_._show_floating_window(panel_def.key, true);
  }
  table_.columns()._apply_table_column_layout(nlohmann::json(), nlohmann::json());
  workspace_._fit_workspace_to_viewport(false);
  QTimer::singleShot(20, this, [this] { ensure_window_visible(); });
  QTimer::singleShot(250, this, [this] { finish_layout_restore(); });
}

void WindowLayout::finish_layout_restore() {
  workspace_._fit_workspace_to_viewport(false);
  ensure_window_visible();
  // Must come before the save, which would otherwise return without writing.
  context_.set_layout_restoring(false);
  _save_layout();
  context_.notify_layout_restored();
}

void WindowLayout::ensure_window_visible() {
  // Timers set earlier can still fire after close(); without this test they would show the window
  // again.
  if (closing_) return;
  // Lets pending show, resize and move events take effect before the geometry is read below. Other
  // handlers can run inside this call.
  QApplication::processEvents();
  if (window_.isMinimized()) window_.showNormal();
  if (!window_.isVisible()) window_.show();
  window_.raise();
  window_.activateWindow();
  const QString current =
      QString::fromStdString(format_geometry(window_.width(), window_.height(), window_.x(), window_.y()));
  const QString clamped = clamp_geometry_to_screen(current, current);
  // Moves the window only if clamping changed something, which spares a window already in range
  // another move or resize.
  if (clamped != current) apply_window_geometry(clamped);
}

nlohmann::ordered_json WindowLayout::_collect_layout() const {
  LayoutSnapshot s;
  // Qt's x() and y() include the window frame, as move() does, while width() and height() leave it
  // out, as resize() does. Saving and restoring with these pairs therefore does not shift or grow
  // the window.
  s.window_geometry_full = format_geometry(window_.width(), window_.height(), window_.x(), window_.y());
  const WorkspaceModel& panels = workspace_.model();
  for (const auto& panel_def : PANEL_DEFINITIONS)
    s.panels.push_back({panel_def.key, panels.rect(panel_def.key), panels.visible(panel_def.key)});
  s.font_size = context_.font_size();
  s.display_columns = table_.columns()._table_display_columns();
  s.column_widths = table_.columns().column_widths();
  s.ui_language = context_.language().toStdString();
  s.settings = context_.settings();
  s.histories = input_.fields().histories();
  s.sort_column = table_.sort_column();
  s.sort_direction = table_.sort_direction();
  return collect_layout(s);
}

// While restoring, the widgets hold a mix of old and new values, so nothing is written. Otherwise
// a pending deferred save is dropped, because this one already covers it.
void WindowLayout::_save_layout() {
  if (context_.layout_restoring()) return;
  deferred_save_timer_.stop();
  if (!store_.save(_collect_layout())) context_._log("layout: no location could be written");
}

// Leaves a pending deferred save running, unlike _save_layout.
void WindowLayout::_autosave_layout() {
  if (context_.layout_restoring()) return;
  store_.autosave(_collect_layout());
}

void WindowLayout::schedule_save() {
  if (context_.layout_restoring() || closing_) return;
  // Restarts the countdown if it is already running: moves at 0, 100 and 200 ms give one save at
  // about 450 ms.
  deferred_save_timer_.start();
}

void WindowLayout::close() {
  // Set first, so that later move events and late timers no longer schedule a save or raise the
  // window. A window closed in the middle of a restore leaves the file as it was.
  closing_ = true;
  autosave_timer_.stop();
  deferred_save_timer_.stop();
  if (!context_.layout_restoring()) _save_layout();
}

}  // namespace vemora::inspector
