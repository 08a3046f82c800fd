// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/vemora_gui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextDocument>

#include "base/program_root.h"
#include "inspector/core/settings/cache_commands.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/fonts.h"
#include "inspector/core/reports/developer_entry.h"
#include "inspector/core/workspace/geometry.h"
#include "inspector/crossview/cross_view_marks.h"
#include "inspector/crossview/position_sync.h"
#include "inspector/help/help_windows.h"
#include "inspector/input/input_panel.h"
#include "inspector/layout/window_layout.h"
#include "inspector/loading/file_load.h"
#include "inspector/loading/object_download.h"
#include "inspector/menu/main_menu.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/reports/reports.h"
#include "inspector/run/discoverer_check.h"
#include "inspector/run/original_output_window.h"
#include "inspector/run/run_control.h"
#include "inspector/settings/settings_commands.h"
#include "inspector/shell/status_line.h"
#include "inspector/shell/window_shell.h"
#include "inspector/stations/station_views.h"
#include "inspector/summary/station_summary_window.h"
#include "inspector/table/column_layout.h"
#include "inspector/table/result_table.h"
#include "inspector/table/table_filter.h"
#include "inspector/table/table_footer.h"
#include "inspector/table/table_tooltips.h"
#include "inspector/timeline/timeline_window.h"
#include "inspector/titles/panel_titles.h"
#include "inspector/update/update_check.h"
#include "inspector/workspace/workspace.h"

namespace vemora::inspector {

// Builds the main window by creating one object per concern, joining them with signal connections
// and then bringing the saved layout back. Objects built early are handed by reference to later
// ones, so the constructor body is one fixed sequence that ends with wire() and the restore. After
// that the concerns talk through the connections, while the window only reacts to closing.
// on_close() does its work once, guarded by closing_, which the destructor sets too. This
// constructor only works out the usual layout locations and delegates to the one below.
VemoraGui::VemoraGui(QWidget* parent) : VemoraGui(layout_file_locations(current_layout_location_inputs()), parent) {}

// Builds from the services outwards: context, shell, input rows, workspace, then the concerns.
// Arguments written as *member_ dereference the unique_ptr on the spot, so moving a line above the
// object it uses would dereference an empty pointer. Keep the wiring after the last concern and
// the restore after the wiring.
VemoraGui::VemoraGui(std::vector<LayoutLocation> layout_locations, QWidget* parent) : QMainWindow(parent) {
  // The services every concern uses: texts, fonts, settings, log, dialogs, jobs.
  context_ = std::make_unique<InspectorContext>();
  // The language comes before the first text lookup, which is the window title below.
  context_->set_language(WindowShell::_default_language());
  // The log is opened before the first line is written to it.
  context_->log_file().init(program_root(), QDateTime::currentDateTime(), QDir::tempPath().toStdString());
  context_->_log("GUI startup");
  // The settings go back to their defaults first because the cache is configured from them on the
  // next line.
  context_->settings() = InspectorSettings{};
  configure_cache_from_settings(context_->settings());
  // Marks the window as still restoring while widgets are built and resized; on_close() clears the
  // mark if nothing has done so earlier.
  context_->set_layout_restoring(true);

  // The frame: theme, fonts, tooltips; the control bar over the workspace of three panels.
  shell_ = std::make_unique<WindowShell>(*context_, *this);
  shell_->_set_font(DEFAULT_FONT_SIZE, false);
  setWindowTitle(context_->_t("", "app_title", "Vemora"));
  resize(1460, 900);
  setMinimumSize(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
  input_ = std::make_unique<InputPanel>(*context_, this);
  QWidget* bar = shell_->control_bar();
  // A braced list is evaluated left to right, so the number row is built before the file row. Both
  // get the control bar as parent, which is why the bar is fetched first.
  shell_->build({input_->build_number_row(bar), input_->build_file_row(bar)});
  workspace_ = std::make_unique<Workspace>(*context_, shell_->control_bar()->parentWidget());
  shell_->place_workspace(workspace_->area());

  // The concerns, each building its widgets where the shell and the workspace place them.
  input_->build_input_frame(workspace_->content("input_window"));
  mpec_ = std::make_unique<MpecContext>(*context_, *input_, this);
  update_check_ = std::make_unique<UpdateCheck>(*context_, this);
  table_ = std::make_unique<ResultTable>(*context_, *input_, this);
  table_->build_panel(workspace_->content("output_window"));
  table_filter_ = std::make_unique<TableFilter>(*context_, *table_, *input_, this);
  // Run control receives the update check so that it can ask the gate before a run, and the
  // shell's two buttons, so the shell must have built its control bar by now. The object download
  // gets the same update check for the same reason.
  run_ = std::make_unique<RunControl>(*context_, *input_, *table_, *update_check_, shell_->run_button(),
                                      shell_->original_output_button(), this);
  run_->build_panel(workspace_->content("wamo_result_window"));
  file_load_ = std::make_unique<FileLoad>(*context_, *input_, *mpec_, *run_, this);
  object_download_ = std::make_unique<ObjectDownload>(*context_, *input_, *mpec_, *update_check_, this);
  original_output_ = std::make_unique<OriginalOutputWindow>(*context_, *run_, this);
  timeline_ = std::make_unique<TimelineWindow>(*context_, this);
  station_summary_ = std::make_unique<StationSummaryWindow>(*context_, *input_, this);
  stations_ = std::make_unique<StationViews>(*context_, this);
  table_tooltips_ = std::make_unique<TableToolTips>(*context_, *table_, shell_->tooltip(), *stations_, this);
  reports_ = std::make_unique<Reports>(*context_, *run_, *table_, *input_, this);
  // The marks take the two text views as arguments, so the input frame and the result panel are
  // built well before this point.
  marks_ = std::make_unique<CrossViewMarks>(*context_, *table_, *run_, input_->text_view(), run_->result_view(), this);
  position_sync_ = std::make_unique<PositionSync>(*context_, *marks_, *table_, table_->view(), this);
  discoverer_check_ = std::make_unique<DiscovererCheck>(*context_, *run_, *input_, *table_, this);
  help_ = std::make_unique<HelpWindows>(*context_, this);
  settings_commands_ = std::make_unique<SettingsCommands>(*context_, *input_, this);
  // The commands capture the window and look the concerns up when they are called, not here, so
  // they add no further demands on the building order.
  MainMenuCommands commands;
  commands.run = [this] { run_->_start_query(); };
  commands.show_panel = [this](const QString& key) { workspace_->_show_floating_window(key, true); };
  commands.show_timeline = [this] { timeline_->show_window(); };
  commands.fit_windows = [this] { workspace_->_arrange_floating_windows_evenly(); };
  commands.show_all_windows = [this] { workspace_->_show_all_floating_windows(); };
  commands.arrange_windows_evenly = [this] { workspace_->_arrange_floating_windows_evenly(); };
  // Goes through close() and so through closeEvent(), which gives the menu the same shutdown steps
  // as the window's own close button.
  commands.exit = [this] { close(); };
  commands.about = [this] { shell_->_show_about_info(); };
  // The commands are moved into the menu, so they must be complete by now. The environment is read
  // once at this point; a later change to it does not reach the menu.
  menu_ = std::make_unique<MainMenu>(*context_, *settings_commands_, menuBar(), std::move(commands),
                                     _show_developer_release_problem_cases(process_environment()), this);
  titles_ = std::make_unique<PanelTitles>(*context_, *workspace_, *input_, *mpec_, *run_, this);
  // Takes over the location list; layout_locations must not be read after this line.
  layout_ = std::make_unique<WindowLayout>(*context_, *this, *shell_, *workspace_, *table_, *input_,
                                           std::move(layout_locations));
  // Gathers references to the finished objects for parts(). The initializers are matched by
  // position, so their order has to follow the declaration of WindowParts, and the references hold
  // only as long as this window lives.
  parts_ = std::make_unique<WindowParts>(WindowParts{*this,
                                                     *context_,
                                                     *shell_,
                                                     *workspace_,
                                                     *layout_,
                                                     *input_,
                                                     *mpec_,
                                                     *update_check_,
                                                     *table_,
                                                     *table_filter_,
                                                     *run_,
                                                     *file_load_,
                                                     *object_download_,
                                                     *original_output_,
                                                     *timeline_,
                                                     *station_summary_,
                                                     *stations_,
                                                     *table_tooltips_,
                                                     *reports_,
                                                     *marks_,
                                                     *position_sync_,
                                                     *discoverer_check_,
                                                     *help_,
                                                     *settings_commands_,
                                                     *menu_,
                                                     *titles_});

  // Wiring needs the objects to exist and has to precede the relabelling and the restore, whose
  // signals would otherwise reach nobody.
  wire();

  // Every concern labels its widgets, then the layout file brings the last session back.
  context_->set_language(context_->language());
  // The file is chosen first, then read by the restore.
  layout_->_resolve_layout_file();
  layout_->_restore_layout();
}

// How the concerns talk: each line is one concern telling another.
void VemoraGui::wire() {
  // Plain pointers, because the lambdas below copy them and must not hold references to locals
  // that end with wire(). The footer belongs to the table, so its pointer is good only while
  // table_ lives.
  InputPanel* input = input_.get();
  RunControl* run = run_.get();
  ResultTable* table = table_.get();
  TableFooter* footer = &table_->footer();
  PanelTitles* titles = titles_.get();

  // What the input tells: its text is stale, it asks for a run, its lines need room.
  connect(input, &InputPanel::edited, run, &RunControl::note_input_edited);
  // contentsChanged also fires when code sets the text or applies formatting, so this slot hears
  // more than the panel's own edited signal.
  connect(input->text_view()->document(), &QTextDocument::contentsChanged, run, &RunControl::note_input_changed);
  connect(input, &InputPanel::content_replaced, run, [run, footer] {
    run->_clear_result_outputs();
    footer->results_cleared();
  });
  connect(input, &InputPanel::columns_changed, table, [table] { table->columns().reapply(); });
  connect(input, &InputPanel::run_wanted, run, &RunControl::start_soon);
  // Status texts from the input and from file loading both end in the run status, so the later
  // message replaces the earlier one.
  connect(input, &InputPanel::status_text, run, [run](const QString& text) { run->_set_run_status(text); });
  connect(file_load_.get(), &FileLoad::status_text, run, [run](const QString& text) { run->_set_run_status(text); });
  connect(file_load_.get(), &FileLoad::abandon_run_wanted, run, &RunControl::abandon_run);
  connect(input, &InputPanel::titles_changed, titles, &PanelTitles::update);
  // The third argument ties the connection to the workspace: once that object is gone, Qt drops
  // the connection and the lambda is not called.
  connect(input, &InputPanel::fit_wanted, workspace_.get(), [this] { workspace_->_fit_workspace_to_viewport(true); });
  connect(input, &InputPanel::discovered_line_changed, footer, &TableFooter::set_discovered_line);
  connect(input, &InputPanel::object_forgotten, mpec_.get(), [this] { mpec_->reset(false); });
  workspace_->set_content_width_source(input);

  // The MPEC context: its issue time for the table, its extra data for the footer, its text for the status line.
  connect(mpec_.get(), &MpecContext::context_changed, table, [this, table, footer, titles] {
    // The state is read when the signal arrives rather than carried by it. The titles are updated
    // last, after the table and the footer have the new values.
    table->set_mpec_issue_time(mpec_->state().issue_time);
    footer->set_extra_info(QString::fromStdString(mpec_->state().extra_info));
    titles->update();
  });
  connect(mpec_.get(), &MpecContext::status_text_changed, &shell_->status_line(), &StatusLine::set_text);

  // The run and the table: who shows what a run gave.
  connect(run, &RunControl::running_changed, input, &InputPanel::set_run_active);
  connect(run, &RunControl::titles_changed, titles, &PanelTitles::update);
  connect(table, &ResultTable::display_finished, this, [this, table] {
    // The timeline, the station summary and the MPEC context are given the same shared rows. For
    // the first two the filter key follows the rows, so it is set against the set it belongs to.
    timeline_->set_rows(table->model().shared_rows());
    timeline_->set_object_filter(table->object_filter_key());
    station_summary_->set_rows(table->model().shared_rows());
    station_summary_->set_object_filter(table->object_filter_key());
    mpec_->set_table_rows(table->model().shared_rows());
  });
  connect(table, &ResultTable::cleared, mpec_.get(), [this] {
    // Null stands for "no table shown", so both setters have to accept it.
    mpec_->set_table_rows(nullptr);
    station_summary_->set_rows(nullptr);
  });
  // Selections made in the side windows travel back to the table here, by row number.
  connect(timeline_.get(), &TimelineWindow::row_selected, table, [table](int row) { table->select_row(row); });
  connect(station_summary_.get(), &StationSummaryWindow::rows_selected, table,
          [table](const QList<int>& rows) { table->select_rows(rows); });
  connect(original_output_.get(), &OriginalOutputWindow::filled, marks_.get(),
          [this](QPlainTextEdit* view, int line_count) { marks_->attach_original_output(view, line_count); });
  connect(discoverer_check_.get(), &DiscovererCheck::hover_text_changed, shell_.get(),
          [this, footer](const QString& text) { shell_->set_hover_text(footer->label(), text); });
  connect(settings_commands_.get(), &SettingsCommands::night_rule_changed, footer, &TableFooter::refresh);

  // The shell and the layout file.
  connect(shell_.get(), &WindowShell::font_step_starting, table, [table] { table->columns().remember_widths(); });
  connect(shell_.get(), &WindowShell::font_step_done, table, [table] { table->columns().restore_widths(); });
  connect(shell_.get(), &WindowShell::exit_requested, this, &QWidget::close);
  // Panel moves and column changes only ask for a save; when it happens is up to the layout
  // object.
  connect(workspace_.get(), &Workspace::save_soon_wanted, layout_.get(), &WindowLayout::schedule_save);
  connect(&table->columns(), &ColumnLayout::changed, layout_.get(), &WindowLayout::schedule_save);
  // Last: the titles count in the new language once every concern has relabelled.
  connect(context_.get(), &InspectorContext::language_changed, titles, &PanelTitles::update);
}

// Makes any on_close() reached during teardown return at once. The members are destroyed after
// this body, in reverse order of declaration. A window deleted without having been closed
// therefore skips the steps of on_close().
VemoraGui::~VemoraGui() { closing_ = true; }

// Runs once. The flag is set before processEvents(), which may deliver another close event and
// come back in here. The run is asked to stop first, so that the events processed next can already
// carry its reaction.
void VemoraGui::on_close() {
  if (closing_) return;
  closing_ = true;
  run_->request_stop();
  QApplication::processEvents();
  layout_->close();
  shell_->_hide_tooltip();
  // Cleared only after the layout has been closed, so layout_->close() can still see whether a
  // restore was under way.
  context_->set_layout_restoring(false);
  context_->_log("GUI closing");
}

// The event is accepted whatever on_close() did, so a running job cannot keep the window open.
void VemoraGui::closeEvent(QCloseEvent* event) {
  on_close();
  event->accept();
}

}  // namespace vemora::inspector
