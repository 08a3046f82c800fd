// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "inspector/core/context/settings.h"
#include "inspector/core/workspace/layout_store.h"
#include "inspector/core/workspace/workspace_model.h"
#include "inspector/shell/cell_tooltip.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTreeView;

namespace vemora::inspector {

class FloatingPanel;
class HelpWindows;
class InputPanel;
class InspectorContext;
class MainMenu;
class MpecContext;
class ObjectDownload;
class OriginalOutputWindow;
class ResultTable;
class RowHeightDelegate;
class SettingsCommands;
class UpdateCheck;
class RunControl;
class StationViews;
class TableToolTips;
class Reports;
class TimelineWindow;
class TableFilter;
class CrossViewMarks;
class PositionSync;
class DiscovererCheck;

// The inspector window is the composition root: it builds the shell (menu,
// control bar, texts, fonts, tooltips, log), the floating-panel workspace and
// the layout file, and owns one object per concern. The concerns share the
// InspectorContext and talk through its signals; the window connects each
// request to the concern that carries it out.
//   vemora_gui_shell.cc      start-up, texts, fonts, tooltips, log, closing
//   vemora_gui_workspace.cc  panels, tiling, titles, table columns
//   vemora_gui_layout.cc     the layout file
//   input_panel.*            fields, histories, input text, loading
//   object_download.*        the Download button
//   mpec_context.*           the MPEC context, its status line and info window
//   update_check.*           the daily update check and the gate of runs and downloads
//   run_control.*            runs, progress and the WAMO output text
//   result_table*            the result table and its CSV export
//   timeline_window.*        the discovery timeline of the table's rows
//   main_menu.*              the menu bar
//   settings_commands.*      the Settings menu's dialogs, cache commands and start-up warning
//   help_windows.*           quick help, help and FAQ windows (F1, Help button)
//   original_output_window.* the "View WAMO Output" window
//   table_tooltips.*         cell and heading tooltips of the result table
//   station_views.*          station names, the station cache refresh and the stations without longitude
//   reports.*                audit, review, legend, duplicate and ADES reports
//   table_filter.*           the Window menu's table filters and their footer part
//   cross_view_marks.*       line colours, winner blink and current lines in the text views
//   position_sync.*          "Set same position" across the views and the table
//   discoverer_check.*       the red footer when MPC and WAMO disagree on the discoverer
class VemoraGui : public QMainWindow {
  Q_OBJECT

 public:
  explicit VemoraGui(QWidget* parent = nullptr);
  // Tests pass their own layout locations so nothing lands beside the executable.
  explicit VemoraGui(std::vector<LayoutLocation> layout_locations, QWidget* parent = nullptr);
  ~VemoraGui() override;

  // Shell.
  QString _t(const QString& section, const QString& key, const QString& fallback = QString()) const;
  static QString _default_language();
  void _set_ui_language(const QString& lang, bool update_widgets = true, bool save_layout = true);
  void _toggle_language();
  void _set_font(int size, bool save_layout = true);
  void _adjust_font(int delta);
  void _apply_text_font(QPlainTextEdit* widget = nullptr);
  void _register_widget_tooltip(QWidget* widget, const QString& key);
  void _show_widget_tooltip(QWidget* widget, const QPoint& global_pos);
  void _hide_tooltip();
  void _log(const QString& message);
  std::optional<std::filesystem::path> _init_log_file();
  static std::filesystem::path _project_root_path();
  void _show_about_info();
  void _on_close();

  // Workspace.
  QFrame* _create_floating_panel(const QString& key, const QString& title, const QString& geometry);
  void _show_floating_window(const QString& key, bool fit = true);
  void _hide_floating_window(const QString& key) { _close_floating_window(key); }
  void _close_floating_window(const QString& key);
  void _minimize_floating_window(const QString& key);
  void _toggle_maximize_floating_window(const QString& key);
  void _restore_panel_from_control(const QString& key);
  void _show_all_floating_windows();
  void _hide_all_floating_windows() { _arrange_floating_windows_evenly(); }
  void _arrange_floating_windows_evenly();
  void _fit_workspace_to_viewport(bool save_layout = false);
  int _input_window_content_width_limit() const;
  Size _workspace_available_size() const;
  void _update_workspace_scrollregion();
  void _scroll_workspace_to_panel(const QString& key);
  void _set_internal_panel_rect(const QString& key, int x, int y, int w, int h);
  void _set_internal_panel_geometry(const QString& key, const QString& geometry, bool legacy_screen_position = false);
  void _begin_floating_panel_drag(const QString& key, const QPoint& global);
  void _drag_floating_panel(const QPoint& global);
  void _end_floating_panel_drag();
  void _update_workspace_panel_titles();
  void _apply_table_column_layout(const nlohmann::json& display_columns, const nlohmann::json& widths);
  void _show_table_column_menu(const QPoint& pos);
  bool _toggle_table_column(const QString& column, bool visible);
  std::vector<std::string> _table_display_columns() const;

  // Layout file.
  void _resolve_layout_file();
  void _restore_layout();
  void _apply_layout(int attempt = 0);
  void _apply_default_layout();
  void _finish_layout_restore();
  nlohmann::ordered_json _collect_layout() const;
  std::string _layout_key() const;
  void _save_layout();
  void _autosave_layout();
  void _ensure_window_visible();
  std::optional<Size> _get_layout_geometry() const;
  std::optional<Rect> _get_layout_geometry_with_position() const;
  QString _clamp_geometry_to_screen(const QString& geometry, const QString& fallback) const;

  // For the screenshot option and the start-up measurement.
  bool layout_restoring() const;
  const WorkspaceModel& workspace() const { return workspace_; }
  const QString& language() const;
  int font_size() const;
  const std::filesystem::path& layout_file() const { return layout_store_.layout_file(); }
  QTreeView* table() const { return table_; }
  QWidget* panel_widget(const QString& key) const;
  InspectorContext& context() const { return *context_; }
  InputPanel& input_panel() const { return *input_panel_; }
  ObjectDownload& object_download() const { return *object_download_; }
  MpecContext& mpec_context() const { return *mpec_context_; }
  UpdateCheck& update_check() const { return *update_check_; }
  ResultTable& result_table() const { return *result_table_; }
  RunControl& run_control() const { return *run_control_; }
  TimelineWindow& timeline_window() const { return *timeline_window_; }
  MainMenu& main_menu() const { return *main_menu_; }
  SettingsCommands& settings_commands() const { return *settings_commands_; }
  HelpWindows& help_windows() const { return *help_windows_; }
  OriginalOutputWindow& original_output() const { return *original_output_; }
  StationViews& station_views() const { return *station_views_; }
  TableToolTips& table_tooltips() const { return *table_tooltips_; }
  Reports& reports() const { return *reports_; }
  TableFilter& table_filter() const { return *table_filter_; }
  CrossViewMarks& cross_view_marks() const { return *cross_view_marks_; }
  PositionSync& position_sync() const { return *position_sync_; }
  DiscovererCheck& discoverer_check() const { return *discoverer_check_; }

 signals:
  void layout_restored();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void build_ui();
  void build_menu();
  QWidget* build_control_bar();
  void build_panel_contents();
  void apply_theme();
  void set_window_icon();
  void relabel_widgets();
  void follow_font(QWidget* widget);
  void sync_panels();
  void apply_window_geometry(const QString& geometry);
  void schedule_save();
  void connect_concerns();
  void show_status_line_text(const QString& text);
  FloatingPanel* panel(const QString& key) const;
  QString panel_base_title(const QString& key) const;

  InspectorContext* context_ = nullptr;
  InputPanel* input_panel_ = nullptr;
  ObjectDownload* object_download_ = nullptr;
  MpecContext* mpec_context_ = nullptr;
  // A member, not a child: it must let go of the context's log before the
  // children (the context among them) are torn down.
  std::unique_ptr<UpdateCheck> update_check_;
  ResultTable* result_table_ = nullptr;
  RunControl* run_control_ = nullptr;
  TimelineWindow* timeline_window_ = nullptr;
  SettingsCommands* settings_commands_ = nullptr;
  MainMenu* main_menu_ = nullptr;
  HelpWindows* help_windows_ = nullptr;
  OriginalOutputWindow* original_output_ = nullptr;
  StationViews* station_views_ = nullptr;
  TableToolTips* table_tooltips_ = nullptr;
  Reports* reports_ = nullptr;
  TableFilter* table_filter_ = nullptr;
  CrossViewMarks* cross_view_marks_ = nullptr;
  PositionSync* position_sync_ = nullptr;
  DiscovererCheck* discoverer_check_ = nullptr;

  QString font_family_;
  std::vector<QPointer<QWidget>> font_widgets_;
  std::map<QWidget*, QString> tooltip_keys_;
  std::map<QWidget*, QString> dynamic_tooltips_;
  CellToolTip tooltip_;

  WorkspaceModel workspace_;
  LayoutStore layout_store_;
  std::optional<nlohmann::json> loaded_layout_;
  bool closing_ = false;
  QTimer autosave_timer_;
  QTimer deferred_save_timer_;
  QTimer status_notice_timer_;
  QString status_line_text_;
  std::map<std::string, int> column_widths_;

  QScrollArea* workspace_area_ = nullptr;
  QWidget* canvas_ = nullptr;
  std::map<QString, FloatingPanel*> panels_;

  QPushButton* language_button_ = nullptr;
  QPushButton* font_increase_ = nullptr;
  QPushButton* font_decrease_ = nullptr;
  QPushButton* run_button_ = nullptr;
  QPushButton* original_output_button_ = nullptr;
  QPushButton* help_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
  QLabel* mpec_status_ = nullptr;
  QGroupBox* result_frame_ = nullptr;
  QPlainTextEdit* result_text_ = nullptr;
  QGroupBox* output_frame_ = nullptr;
  QTreeView* table_ = nullptr;
  RowHeightDelegate* row_height_delegate_ = nullptr;
  QLabel* discovered_line_ = nullptr;
  QPushButton* save_csv_button_ = nullptr;
};

}  // namespace vemora::inspector
