// SPDX-License-Identifier: BSD-3-Clause
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleFactory>
#include <QTreeView>

#include "inspector/run/run_control.h"
#include "inspector/table/result_table.h"
#include <QVBoxLayout>

#include "base/program_root.h"
#include "engine/cache/response_cache.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/app_info.h"
#include "inspector/core/context/fonts.h"
#include "inspector/core/reports/developer_entry.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/core/text/ui_texts.h"
#include "inspector/input/input_panel.h"
#include "inspector/input/object_download.h"
#include "inspector/menu/main_menu.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/settings/settings_commands.h"
#include "inspector/table/row_height_delegate.h"
#include "inspector/timeline/timeline_window.h"
#include "inspector/update/update_check.h"
#include "inspector/vemora_gui.h"
#include "inspector/workspace/floating_panel.h"

namespace vemora::inspector {
namespace {

// Builds the window's frame, meaning the control bar, the status line and the scrolling workspace,
// and handles fonts, language, tooltips and closing. The constructor prepares context and fonts,
// lets connect_concerns() create the concerns, lets build_ui() create the widgets that use them,
// and then restores the layout. Concerns send their requests as signals of the shared context, and
// the window answers them here. Widget pointers stay null until their part is built, so methods
// that can run early test them first. Font, language and the restoring flag live in the context
// and are read from there.
constexpr const char* WINDOW_BACKGROUND = "#ece9d8";
constexpr const char* MPEC_STATUS_BACKGROUND = "#f7f5e6";

QPushButton* bar_button(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

VemoraGui::VemoraGui(QWidget* parent)
    : VemoraGui(layout_file_locations(current_layout_location_inputs()), parent) {}

// The order matters: the font family is chosen before _set_font() uses it, connect_concerns()
// creates the input panel and MPEC context that build_ui() dereferences, and the restore needs the
// finished widgets.
VemoraGui::VemoraGui(std::vector<LayoutLocation> layout_locations, QWidget* parent)
    : QMainWindow(parent), layout_store_(std::move(layout_locations)) {
  context_ = new InspectorContext(this);
  context_->set_language(_default_language());
  // The system's fixed-width font is offered along with the installed families, so a family can be
  // named even if no preferred one is installed.
  font_family_ =
      choose_font_family(QFontDatabase::families(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  setWindowTitle(_t("", "app_title", "Vemora"));
  resize(1460, 900);
  setMinimumSize(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);

  _resolve_layout_file();
  _init_log_file();
  _log("GUI startup");

  // Runs before there are widgets: it fills the context's fonts, which the tooltip below and later
  // widgets copy, and skips the table and text views that are still null.
  _set_font(DEFAULT_FONT_SIZE, false);
  apply_theme();
  context_->settings() = InspectorSettings{};
  configure_wamo_cache(std::nullopt, context_->settings().wamo_cache_enabled, false);
  context_->histories() = Histories{};
  // Set before the widgets are built, so resize and move events during construction do not write a
  // layout.
  context_->set_layout_restoring(true);

  tooltip_.set_font(context_->text_font());
  set_window_icon();
  // Gives each column a starting width before the restore; _collect_layout() later relies on these
  // for columns it finds hidden.
  for (const auto& column : TABLE_COLUMNS) column_widths_[column.id] = column.width;

  connect_concerns();
  build_ui();
  // Widgets were labelled while being built, so only the context's language is set again here,
  // without relabelling or saving.
  _set_ui_language(context_->language(), false, false);
  _restore_layout();

  auto* bigger = new QShortcut(QKeySequence("Ctrl++"), this);
  // On many keyboards plus is Shift and the equals key; this second shortcut makes Ctrl with that
  // key work without Shift.
  auto* bigger_eq = new QShortcut(QKeySequence("Ctrl+="), this);
  auto* smaller = new QShortcut(QKeySequence("Ctrl+-"), this);
  // Application scope lets the shortcuts work while another window of the program has the focus.
  for (QShortcut* s : {bigger, bigger_eq, smaller}) s->setContext(Qt::ApplicationShortcut);
  connect(bigger, &QShortcut::activated, this, [this] { _adjust_font(1); });
  connect(bigger_eq, &QShortcut::activated, this, [this] { _adjust_font(1); });
  connect(smaller, &QShortcut::activated, this, [this] { _adjust_font(-1); });

  deferred_save_timer_.setSingleShot(true);
  deferred_save_timer_.setInterval(250);
  connect(&deferred_save_timer_, &QTimer::timeout, this, [this] { _save_layout(); });
  autosave_timer_.setInterval(2000);
  connect(&autosave_timer_, &QTimer::timeout, this, [this] { _autosave_layout(); });
  // Writes nothing if the restore is still running at that moment, because _save_layout() checks
  // the flag.
  QTimer::singleShot(500, this, [this] { _save_layout(); });
  // The repeating timer starts after 2000 ms and first fires 2000 ms later, so the first autosave
  // comes about four seconds after construction.
  QTimer::singleShot(2000, this, [this] { autosave_timer_.start(); });
}

// Connects the context's signals before creating the concerns, so widgets that a concern registers
// while it is being built already get their tooltip and font.
void VemoraGui::connect_concerns() {
  connect(context_, &InspectorContext::widget_registered, this, [this](QWidget* widget, const QString& key) {
    _register_widget_tooltip(widget, key);
    follow_font(widget);
  });
  connect(context_, &InspectorContext::save_layout_requested, this, [this] { _save_layout(); });
  connect(context_, &InspectorContext::refit_requested, this, [this](bool save) { _fit_workspace_to_viewport(save); });
  connect(context_, &InspectorContext::titles_update_requested, this, [this] { _update_workspace_panel_titles(); });
  connect(context_, &InspectorContext::column_layout_requested, this, [this] {
    // Reapplies the columns now shown; the null second argument stands for "no stored widths".
    nlohmann::json shown = _table_display_columns();
    _apply_table_column_layout(shown, nullptr);
  });
  // The WAMO output text shows the run status until run control owns it.
  connect(context_, &InspectorContext::run_status_requested, this, [this](const QString& message, bool titles) {
    if (result_text_) {
      // Trailing white space is cut and one line break added, so "Done" followed by two line
      // breaks is shown as "Done" with one.
      QString text = message;
      while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
      result_text_->setPlainText(text + "\n");
    }
    if (titles) _update_workspace_panel_titles();
  });
  connect(context_, &InspectorContext::clear_results_requested, this, [this] {
    if (run_control_) run_control_->_clear_result_outputs();
    // The "empty" property is true while the placeholder is shown; the line is reset only when it
    // holds a real text.
    if (discovered_line_ && !discovered_line_->property("empty").toBool()) input_panel_->_set_discovered_line_text();
  });
  connect(context_, &InspectorContext::start_query_requested, this, [this] {
    if (run_control_) run_control_->_start_query();
  });
  connect(context_, &InspectorContext::footer_text_changed, this, [this](const QString& text) {
    if (!discovered_line_) return;
    // Marks the line as holding real text, so that relabel_widgets() does not replace it with the
    // placeholder.
    discovered_line_->setProperty("empty", false);
    discovered_line_->setText(text);
  });
  status_notice_timer_.setSingleShot(true);
  // When a notice runs out, the standing status text comes back.
  connect(&status_notice_timer_, &QTimer::timeout, this, [this] { show_status_line_text(status_line_text_); });
  connect(context_, &InspectorContext::status_notice_requested, this, [this](const QString& message, int ms) {
    // Until the control bar has been built there is no status label, so the notice goes to the run
    // status instead.
    if (!mpec_status_) {
      context_->_set_run_status(message);
      return;
    }
    show_status_line_text(message);
    // A notice stays for at least half a second: a request for 200 ms lasts 500, one for 3000 ms
    // lasts 3000.
    status_notice_timer_.start(std::max(500, ms));
  });
  connect(context_, &InspectorContext::busy_changed, this, [this](bool busy, const QString& text) {
    if (busy) {
      // Override cursors form a stack, so each busy signal needs its matching idle signal to take
      // the cursor off again.
      QApplication::setOverrideCursor(Qt::BusyCursor);
      // Otherwise a notice running out would overwrite the busy text.
      status_notice_timer_.stop();
      show_status_line_text(text);
    } else {
      QApplication::restoreOverrideCursor();
      show_status_line_text(status_line_text_);
    }
  });

  // The input panel comes first because the download and the MPEC context both take a reference to
  // it.
  input_panel_ = new InputPanel(*context_, this);
  object_download_ = new ObjectDownload(*context_, *input_panel_, this);
  mpec_context_ = new MpecContext(*context_, *input_panel_, this);
  connect(object_download_, &ObjectDownload::mpec_download_requested, mpec_context_, &MpecContext::_download_mpec);
  connect(mpec_context_, &MpecContext::status_text_changed, this, [this](const QString& text) {
    // The text is stored in any case but shown only when neither a notice nor a busy text occupies
    // the line; it appears when those end.
    status_line_text_ = text;
    if (!status_notice_timer_.isActive() && !context_->busy()) show_status_line_text(text);
  });
  update_check_ = std::make_unique<UpdateCheck>(*context_, this);
}

void VemoraGui::show_status_line_text(const QString& text) {
  if (!mpec_status_) return;
  mpec_status_->setText(text);
  // The line is fitted again after its text has changed. mpec_context_ exists by then, as the
  // label is only created after it.
  mpec_context_->_fit_mpec_status_line();
}

VemoraGui::~VemoraGui() {
  // Children outlive this object's members while QWidget tears them down, so
  // they must stop calling back first.
  closing_ = true;
  // A transfer still running hands its result to no one, so its busy cursor goes here.
  if (context_->busy()) QApplication::restoreOverrideCursor();
  tooltip_.hide();
  // Cuts the destroyed connections as well as the filters; a widget dying later would otherwise
  // erase from maps that no longer exist.
  for (auto& [widget, key] : tooltip_keys_) {
    widget->removeEventFilter(this);
    disconnect(widget, nullptr, this, nullptr);
  }
  tooltip_keys_.clear();
  dynamic_tooltips_.clear();
  if (mpec_status_) mpec_status_->removeEventFilter(this);
  if (workspace_area_) workspace_area_->viewport()->removeEventFilter(this);
  // The context is a child object and is deleted after the members, so its signals are cut off
  // here.
  disconnect(context_, nullptr, this, nullptr);
  if (table_) disconnect(table_->header(), nullptr, this, nullptr);
}

QString VemoraGui::_t(const QString& section, const QString& key, const QString& fallback) const {
  return context_->_t(section, key, fallback);
}

const QString& VemoraGui::language() const { return context_->language(); }
int VemoraGui::font_size() const { return context_->font_size(); }
bool VemoraGui::layout_restoring() const { return context_->layout_restoring(); }

// Asks LC_ALL, then LC_MESSAGES, then LANG, and the system locale last; an empty variable counts
// as unset. With LC_ALL empty, LC_MESSAGES at de_DE.UTF-8 and LANG at en_US.UTF-8, the German
// locale is used.
QString VemoraGui::_default_language() {
  const QByteArray env = qgetenv("LC_ALL").isEmpty()
                             ? (qgetenv("LC_MESSAGES").isEmpty() ? qgetenv("LANG") : qgetenv("LC_MESSAGES"))
                             : qgetenv("LC_ALL");
  return language_for_locale(env.isEmpty() ? QLocale::system().name() : QString::fromLocal8Bit(env));
}

void VemoraGui::_set_ui_language(const QString& lang, bool update_widgets, bool save_layout) {
  // The context changes first because the label lookups that follow read the language from it.
  context_->set_language(lang);
  if (!update_widgets) return;
  setWindowTitle(_t("", "app_title", "Vemora"));
  relabel_widgets();
  build_menu();
  if (result_table_) result_table_->retranslate(save_layout);
  // Every view is rebuilt in the new language.
  if (run_control_ && run_control_->result()) run_control_->_fill_output();
  _update_workspace_panel_titles();
  if (save_layout) _save_layout();
}

// Anything other than English switches to English, so the result is one of the two languages.
void VemoraGui::_toggle_language() { _set_ui_language(context_->language() == "en" ? "de" : "en"); }

// Clamps the size, stores the fonts in the context, then hands them to the widgets that exist. It
// is also called before any are built, hence the null tests.
void VemoraGui::_set_font(int size, bool save_layout) {
  const int clamped = clamp_font_size(size);
  QFont text_font(font_family_, clamped);
  text_font.setStyleHint(QFont::Monospace);
  QFont bold_font = text_font;
  bold_font.setBold(true);
  context_->set_fonts(clamped, text_font, bold_font);
  QApplication::setFont(context_->text_font());
  tooltip_.set_font(context_->text_font());
  if (table_) {
    const int row_height = table_row_height(QFontMetrics(context_->text_font()).lineSpacing());
    // The delegate must know the new height before doItemsLayout() lays the rows out again.
    row_height_delegate_->set_row_height(row_height);
    table_->doItemsLayout();
    table_->header()->setFont(context_->bold_font());
  }
  for (auto& widget : font_widgets_)
    if (widget) widget->setFont(context_->text_font());
  QFont button_font = context_->text_font();
  button_font.setPointSize(panel_button_font_size(context_->font_size()));
  for (auto& [key, p] : panels_) p->set_font_size(context_->bold_font(), button_font);
  if (table_) table_->header()->setFont(context_->bold_font());
  _apply_text_font();
  if (save_layout) _save_layout();
}

void VemoraGui::_adjust_font(int delta) {
  // The visible columns' widths are noted before the font changes, since the new font may alter
  // them, and put back afterwards.
  std::map<int, int> widths;
  if (table_) {
    for (int i = 0; i < table_->header()->count(); ++i)
      if (!table_->isColumnHidden(i)) widths[i] = table_->columnWidth(i);
  }
  _set_font(context_->font_size() + delta, false);
  if (table_) {
    // A column never comes back narrower than 15 pixels: 9 becomes 15, 80 stays 80.
    for (auto [column, width] : widths) table_->setColumnWidth(column, std::max(15, width));
  }
  // Saved once at the end, with the widths already back; _set_font() was told not to save.
  _save_layout();
}

void VemoraGui::_apply_text_font(QPlainTextEdit* widget) {
  // Called without a widget, it calls itself for the input text and the result text, as far as
  // they exist.
  if (!widget) {
    if (input_panel_ && input_panel_->input_text()) _apply_text_font(input_panel_->input_text());
    if (result_text_) _apply_text_font(result_text_);
    return;
  }
  // Colours and marks of the text views belong to the cross-view marks.
  widget->setFont(context_->text_font());
}

void VemoraGui::_register_widget_tooltip(QWidget* widget, const QString& key) {
  tooltip_keys_[widget] = key;
  // Without mouse tracking, Qt sends move events only while a button is held, and the tooltip
  // could not follow the pointer.
  widget->setMouseTracking(true);
  widget->installEventFilter(this);
  // When destroyed is emitted the widget is already being torn down, so its pointer serves only as
  // a map key and must not be dereferenced.
  connect(widget, &QObject::destroyed, this, [this, widget] {
    tooltip_keys_.erase(widget);
    dynamic_tooltips_.erase(widget);
  });
}

void VemoraGui::_show_widget_tooltip(QWidget* widget, const QPoint& global_pos) {
  auto dynamic = dynamic_tooltips_.find(widget);
  QString text;
  // A text set for this very widget wins over the translated text found through its key.
  if (dynamic != dynamic_tooltips_.end()) {
    text = dynamic->second;
  } else if (auto key = tooltip_keys_.find(widget); key != tooltip_keys_.end()) {
    text = _t("widget_tooltips", key->second);
  }
  // The key joins the widget's address and the pointer position, so a move of even one pixel gives
  // a different key.
  const QString key = QString("widget|%1|%2|%3")
                          .arg(reinterpret_cast<quintptr>(widget))
                          .arg(global_pos.x())
                          .arg(global_pos.y());
  // Placed 12 pixels right of and below the pointer: a pointer at 300, 200 puts the tip at 312,
  // 212.
  tooltip_.show(text, global_pos.x() + 12, global_pos.y() + 12, key);
}

void VemoraGui::_hide_tooltip() { tooltip_.hide(); }

std::optional<std::filesystem::path> VemoraGui::_init_log_file() {
  return context_->log_file().init(_project_root_path(), QDateTime::currentDateTime(), QDir::tempPath().toStdString());
}

void VemoraGui::_log(const QString& message) { context_->log_file().log(message); }

std::filesystem::path VemoraGui::_project_root_path() { return program_root(); }

void VemoraGui::_show_about_info() {
  QMessageBox::information(this, about_title(context_->language()),
                           about_text(context_->language(), QCoreApplication::applicationFilePath()));
}

// Runs once; the flag is set before processEvents(), which could deliver a second close event. The
// run is asked to stop first, the timers are halted next, and the final save is made directly
// because schedule_save() refuses once closing_ is set.
void VemoraGui::_on_close() {
  if (closing_) return;
  closing_ = true;
  if (run_control_) run_control_->request_stop();
  QApplication::processEvents();
  autosave_timer_.stop();
  deferred_save_timer_.stop();
  // Closing in the middle of a restore leaves the stored layout untouched.
  if (!context_->layout_restoring()) _save_layout();
  _hide_tooltip();
  context_->set_layout_restoring(false);
  _log("GUI closing");
}

void VemoraGui::closeEvent(QCloseEvent* event) {
  _on_close();
  event->accept();
}

// Serves three kinds of watched widget: those with a registered tooltip, the status line and the
// workspace viewport. The status line belongs to the first two, so its events pass through both
// blocks.
bool VemoraGui::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget && tooltip_keys_.count(widget)) {
    switch (event->type()) {
      case QEvent::Enter:
        _show_widget_tooltip(widget, QCursor::pos());
        break;
      case QEvent::MouseMove:
        _show_widget_tooltip(widget, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
      case QEvent::Leave:
      // A widget hidden under the pointer takes its tip with it.
      case QEvent::Hide:
        _hide_tooltip();
        break;
      case QEvent::ToolTip:
        // Swallows Qt's own tooltip event, leaving the window's tooltip as the one shown.
        return true;
      default:
        break;
    }
  }
  if (watched == mpec_status_ && event->type() == QEvent::MouseButtonRelease) {
    context_->run_feature("duplicate_report");
    // The click is only observed; the label still receives it.
    return false;
  }
  if (workspace_area_ && watched == workspace_area_->viewport() && event->type() == QEvent::Resize) {
    // Fits the panels to the new viewport and asks for a save only when no restore is running.
    _fit_workspace_to_viewport(!context_->layout_restoring());
  }
  return QMainWindow::eventFilter(watched, event);
}

void VemoraGui::apply_theme() {
  // The first style present wins. Fusion comes with Qt on all platforms and so ends the search
  // where the native styles are absent.
  for (const char* name : {"windowsvista", "macos", "fusion"}) {
    if (QStyleFactory::keys().contains(name, Qt::CaseInsensitive)) {
      QApplication::setStyle(QStyleFactory::create(name));
      break;
    }
  }
  // Read after the style is set, because a new style may bring its own palette.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(WINDOW_BACKGROUND));
  palette.setColor(QPalette::Button, QColor(WINDOW_BACKGROUND));
  // The background is a fixed light colour, so the text is fixed to black; a dark system theme
  // could otherwise supply light text on it.
  palette.setColor(QPalette::WindowText, Qt::black);
  QApplication::setPalette(palette);
}

void VemoraGui::set_window_icon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(QColor("#18456f"));
  QPainter painter(&pixmap);
  // Rectangles as (x0, y0) to (x1, y1), end exclusive.
  auto fill = [&](int x0, int y0, int x1, int y1, const QColor& color) {
    // Converts corners to a size: 6, 4 to 26, 8 becomes 20 wide and 4 high.
    painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), color);
  };
  fill(6, 4, 26, 8, Qt::white);
  fill(14, 4, 18, 28, Qt::white);
  fill(6, 24, 26, 28, Qt::white);
  fill(6, 9, 10, 24, QColor("#a8d4ff"));
  fill(22, 9, 26, 24, QColor("#a8d4ff"));
  // Painting has to end before the pixmap is copied into the icon.
  painter.end();
  setWindowIcon(QIcon(pixmap));
}

// Sets the current font at once and remembers the widget, so that later calls of _set_font() reach
// it too.
void VemoraGui::follow_font(QWidget* widget) {
  widget->setFont(context_->text_font());
  font_widgets_.emplace_back(widget);
}

// The menu and the control bar come first, then the workspace, the panels on its canvas and their
// contents. Labels and fonts follow, since they need the finished widgets.
void VemoraGui::build_ui() {
  build_menu();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(10, 4, 10, 10);
  layout->setSpacing(4);
  layout->addWidget(build_control_bar());

  workspace_area_ = new QScrollArea(central);
  workspace_area_->setObjectName("workspace");
  // The canvas keeps the size the code gives it instead of being stretched to the viewport.
  workspace_area_->setWidgetResizable(false);
  workspace_area_->setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette border = workspace_area_->palette();
  border.setColor(QPalette::WindowText, QColor("#808080"));
  workspace_area_->setPalette(border);
  // Bars that are always shown keep the viewport's size independent of the canvas. If they came
  // and went, each change would resize the viewport and set off another fit through eventFilter().
  workspace_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  workspace_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  workspace_area_->horizontalScrollBar()->setSingleStep(10);
  workspace_area_->verticalScrollBar()->setSingleStep(10);
  canvas_ = new QWidget;
  canvas_->setObjectName("workspace_canvas");
  canvas_->setAutoFillBackground(true);
  canvas_->setPalette(QApplication::palette());
  canvas_->resize(MIN_WORKSPACE_WIDTH, MIN_WORKSPACE_HEIGHT);
  // The scroll area takes ownership of the canvas, which was created without a parent.
  workspace_area_->setWidget(canvas_);
  workspace_area_->viewport()->installEventFilter(this);
  layout->addWidget(workspace_area_, 1);
  setCentralWidget(central);

  for (const auto& panel_def : PANEL_DEFINITIONS)
    _create_floating_panel(panel_def.key, _t("labels", panel_def.title_label), panel_def.default_geometry);
  build_panel_contents();
  relabel_widgets();
  _apply_text_font();
  QFont button_font = context_->text_font();
  button_font.setPointSize(panel_button_font_size(context_->font_size()));
  // The panels did not exist when _set_font() ran in the constructor, so they get their fonts
  // here.
  for (auto& [key, p] : panels_) p->set_font_size(context_->bold_font(), button_font);
  sync_panels();
}

// The first call creates the menu; later calls, made on a language change, only renew its labels.
// The input panel must exist before the first call.
void VemoraGui::build_menu() {
  if (!main_menu_) {
    settings_commands_ = new SettingsCommands(*context_, *input_panel_, this);
    MainMenuCommands commands;
    commands.run = [this] {
      // Tested when the command runs, not when the menu is built.
      if (run_control_) run_control_->_start_query();
    };
    commands.show_panel = [this](const QString& key) { _show_floating_window(key, true); };
    commands.show_timeline = [this] {
      if (timeline_window_) timeline_window_->show_window();
    };
    commands.fit_windows = [this] { _hide_all_floating_windows(); };
    commands.show_all_windows = [this] { _show_all_floating_windows(); };
    commands.arrange_windows_evenly = [this] { _arrange_floating_windows_evenly(); };
    commands.exit = [this] { close(); };
    commands.about = [this] { _show_about_info(); };
    main_menu_ = new MainMenu(*context_, *settings_commands_, menuBar(), std::move(commands),
                              _show_developer_release_problem_cases(process_environment()), this);
    // The restore may have changed every setting the menu shows; the warning
    // waits until the restored window has been painted.
    connect(this, &VemoraGui::layout_restored, main_menu_, [this] {
      main_menu_->refresh();
      QTimer::singleShot(0, settings_commands_, [this] { settings_commands_->_warn_nonzero_submission_delay_if_needed(); });
    });
  }
  main_menu_->_menu_update_labels();
}

QWidget* VemoraGui::build_control_bar() {
  auto* bar = new QWidget(this);
  auto* rows = new QVBoxLayout(bar);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(3);

  QHBoxLayout* number_row = input_panel_->build_number_row(bar);
  QHBoxLayout* file_row = input_panel_->build_file_row(bar);

  auto* options_row = new QHBoxLayout;
  language_button_ = bar_button(bar);
  font_increase_ = bar_button(bar);
  font_decrease_ = bar_button(bar);
  run_button_ = bar_button(bar);
  original_output_button_ = bar_button(bar);
  help_button_ = bar_button(bar);
  exit_button_ = bar_button(bar);
  options_row->addWidget(language_button_);
  options_row->addWidget(font_increase_);
  options_row->addWidget(font_decrease_);
  options_row->addStretch(1);
  options_row->addWidget(run_button_);
  options_row->addWidget(original_output_button_);
  options_row->addWidget(help_button_);
  options_row->addWidget(exit_button_);

  mpec_status_ = new QLabel(bar);
  mpec_status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Without the automatic fill, the background colour set below would not be painted.
  mpec_status_->setAutoFillBackground(true);
  QPalette status_palette = mpec_status_->palette();
  status_palette.setColor(QPalette::Window, QColor(MPEC_STATUS_BACKGROUND));
  mpec_status_->setPalette(status_palette);
  // Shown literally, so angle brackets in a status text are not taken as markup.
  mpec_status_->setTextFormat(Qt::PlainText);
  // Registering the tooltip below installs the same filter again; Qt then only moves it, so an
  // event still arrives once.
  mpec_status_->installEventFilter(this);
  mpec_context_->attach_status_label(mpec_status_);

  rows->addLayout(number_row);
  rows->addLayout(file_row);
  rows->addLayout(options_row);
  rows->addWidget(mpec_status_);

  // Run control enables its buttons once it exists and a run has results.
  for (QPushButton* b : {run_button_, original_output_button_}) b->setEnabled(false);
  connect(original_output_button_, &QPushButton::clicked, this, [this] { context_->run_feature("original_output"); });
  connect(help_button_, &QPushButton::clicked, this, [this] { context_->run_feature("comprehensive_help"); });
  connect(language_button_, &QPushButton::clicked, this, [this] { _toggle_language(); });
  connect(font_increase_, &QPushButton::clicked, this, [this] { _adjust_font(1); });
  connect(font_decrease_, &QPushButton::clicked, this, [this] { _adjust_font(-1); });
  connect(exit_button_, &QPushButton::clicked, this, [this] { close(); });

  // Pairs each widget with the key its tooltip text is looked up by; the loop below also makes
  // each one follow the font.
  const std::vector<std::pair<QWidget*, const char*>> registered{
      {language_button_, "language_toggle"},
      {font_increase_, "font_increase"},     {font_decrease_, "font_decrease"},
      {run_button_, "run"},                  {original_output_button_, "original_output"},
      {help_button_, "help"},                {exit_button_, "exit"},
      {mpec_status_, "mpec_status"},
  };
  for (auto [widget, key] : registered) {
    _register_widget_tooltip(widget, key);
    follow_font(widget);
  }
  return bar;
}

void VemoraGui::relabel_widgets() {
  // The language button stands for the whole bar: while it is null, nothing here has been built.
  // Once it exists, the frames, the CSV button and the discovered line are used untested, so they
  // must exist before the first call that gets past this line.
  if (!language_button_) return;
  input_panel_->relabel();
  language_button_->setText(_t("labels", "language_toggle"));
  font_increase_->setText(_t("labels", "font_increase"));
  font_decrease_->setText(_t("labels", "font_decrease"));
  run_button_->setText(_t("labels", "run"));
  original_output_button_->setText(_t("labels", "original_output"));
  help_button_->setText(_t("labels", "help"));
  exit_button_->setText(_t("labels", "exit"));
  result_frame_->setTitle(_t("labels", "wamo_result_frame"));
  output_frame_->setTitle(_t("labels", "output_frame"));
  save_csv_button_->setText(_t("labels", "save_csv"));
  // Only the placeholder is translated; a real text in the line stays as it is.
  if (discovered_line_->property("empty").toBool()) discovered_line_->setText(_t("labels", "no_discovered_line"));
}

}  // namespace vemora::inspector
