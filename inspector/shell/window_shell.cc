// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/shell/window_shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/app_info.h"
#include "inspector/core/context/features.h"
#include "inspector/core/context/fonts.h"
#include "inspector/core/text/ui_texts.h"
#include "inspector/shell/button_rows.h"
#include "inspector/shell/cell_tooltip.h"
#include "inspector/shell/qt_translations.h"
#include "inspector/shell/status_line.h"

namespace vemora::inspector {
namespace {

// Builds the frame around the workspace: style, palette, icon, control bar, tooltip popup, and the
// fonts and language of the window. The constructor listens to the context, so a widget announced
// there gets the current font, an event filter and a tooltip key; build() sends the bar's own
// buttons down the same path. Font and language changes are handed to the context, from which
// other concerns pick them up. The constructor creates the bar, build() fills it and creates the
// central layout, and place_workspace() needs that layout, so build() has to come before it.
constexpr const char* WINDOW_BACKGROUND = "#ece9d8";

// The button has no text until relabel() sets it. With auto-default off, Enter in a dialog would
// not press it, and its size hint reserves no room for a default frame.
QPushButton* bar_button(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

WindowShell::WindowShell(InspectorContext& context, QMainWindow& window)
    : QObject(&window), context_(context), window_(window), tooltip_(new CellToolTip) {
  // The family is settled once, here; later font changes alter only the size.
  font_family_ =
      choose_font_family(QFontDatabase::families(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  // Connected before anything else is set up, because a widget announced earlier would get neither
  // font nor tooltip: nothing here goes back for it.
  connect(&context_, &InspectorContext::widget_registered, this, &WindowShell::register_widget);
  connect(&context_, &InspectorContext::language_changed, this, &WindowShell::relabel);
  qt_translations_ = new QtTranslations(context_, this);
  apply_theme();
  set_window_icon();
  // The bar exists from here on, though without a layout, so control_bar() can already serve as a
  // parent for the field rows later given to build().
  bar_ = new QWidget(&window_);

  auto* bigger = new QShortcut(QKeySequence("Ctrl++"), &window_);
  // Where plus is typed as Shift with the equals key, this lets the same key work without Shift.
  auto* bigger_eq = new QShortcut(QKeySequence("Ctrl+="), &window_);
  auto* smaller = new QShortcut(QKeySequence("Ctrl+-"), &window_);
  // The application context makes the keys work while another window of the program is active, not
  // just the main one.
  for (QShortcut* s : {bigger, bigger_eq, smaller}) s->setContext(Qt::ApplicationShortcut);
  connect(bigger, &QShortcut::activated, this, [this] { _adjust_font(1); });
  connect(bigger_eq, &QShortcut::activated, this, [this] { _adjust_font(1); });
  connect(smaller, &QShortcut::activated, this, [this] { _adjust_font(-1); });
}

// The shell is a child of the window, so registered widgets may outlive it and must be released
// from the filter and the destroyed handler while the maps still exist. A destroyed widget has
// already left tooltip_keys_, so each pointer in the loop is live. The popup was created without a
// parent and is deleted by hand.
WindowShell::~WindowShell() {
  tooltip_->hide();
  for (auto& [widget, key] : tooltip_keys_) {
    widget->removeEventFilter(this);
    disconnect(widget, nullptr, this, nullptr);
  }
  delete tooltip_;
}

// ---------------------------------------------------------------- language

QString WindowShell::_default_language() {
  // An unset variable and an empty one count the same, so an empty LC_ALL falls through to
  // LC_MESSAGES. With only LANG=de_DE.UTF-8 set, that whole string goes to language_for_locale().
  const QByteArray env = qgetenv("LC_ALL").isEmpty()
                             ? (qgetenv("LC_MESSAGES").isEmpty() ? qgetenv("LANG") : qgetenv("LC_MESSAGES"))
                             : qgetenv("LC_ALL");
  return language_for_locale(env.isEmpty() ? QLocale::system().name() : QString::fromLocal8Bit(env));
}

void WindowShell::_set_ui_language(const QString& lang, bool by_user) {
  context_.set_language(lang, by_user);
  if (by_user) context_.save_layout();
}

// Any language other than "en" switches to "en". The default by_user applies, so the choice is
// saved.
void WindowShell::_toggle_language() { _set_ui_language(context_.language() == "en" ? "de" : "en"); }

void WindowShell::relabel() {
  window_.setWindowTitle(context_._t("", "app_title", "Vemora"));
  // build() creates the seven buttons together, so this one check covers them all; before that
  // only the title is set.
  if (!language_button_) return;
  language_button_->setText(context_._t("labels", "language_toggle"));
  font_increase_->setText(context_._t("labels", "font_increase"));
  font_decrease_->setText(context_._t("labels", "font_decrease"));
  run_button_->setText(context_._t("labels", "run"));
  original_output_button_->setText(context_._t("labels", "original_output"));
  help_button_->setText(context_._t("labels", "help"));
  exit_button_->setText(context_._t("labels", "exit"));
}

// ------------------------------------------------------------------- fonts

void WindowShell::_set_font(int size, bool save_layout) {
  // The context is given the clamped size too, not the one asked for, so steps past a limit do not
  // add up there.
  const int clamped = clamp_font_size(size);
  QFont text_font(font_family_, clamped);
  text_font.setStyleHint(QFont::Monospace);
  QFont bold_font = text_font;
  bold_font.setBold(true);
  QApplication::setFont(text_font);
  tooltip_->set_font(text_font);
  // register_widget() set a font on these widgets, and an explicit font wins over the
  // application's, so each must be set again. Entries of destroyed widgets have become null and
  // are passed over.
  for (auto& widget : font_widgets_)
    if (widget) widget->setFont(text_font);
  // Every concern follows with its own widgets.
  context_.set_fonts(clamped, text_font, bold_font);
  if (save_layout) context_.save_layout();
}

// _set_font() is told not to save, because listeners put their column widths back only at
// font_step_done; a layout saved before that could hold the widths of the half-finished step.
void WindowShell::_adjust_font(int delta) {
  emit font_step_starting();
  _set_font(context_.font_size() + delta, false);
  emit font_step_done();
  context_.save_layout();
}

// ---------------------------------------------------------------- tooltips

void WindowShell::register_widget(QWidget* widget, const QString& key) {
  tooltip_keys_[widget] = key;
  // Without tracking, Qt sends moves only while a button is held, and the popup would not follow
  // the pointer.
  widget->setMouseTracking(true);
  widget->installEventFilter(this);
  // By now the widget is little more than a QObject, so the pointer serves only as a map key. Left
  // in place, the entries could pass to a new widget at the same address.
  connect(widget, &QObject::destroyed, this, [this, widget] {
    tooltip_keys_.erase(widget);
    hover_texts_.erase(widget);
  });
  widget->setFont(context_.text_font());
  font_widgets_.emplace_back(widget);
}

// Only a registered widget shows this text, since the event filter goes by tooltip_keys_. A popup
// already on screen keeps its old text until the next Enter or move.
void WindowShell::set_hover_text(QWidget* widget, const QString& text) {
  if (text.isEmpty()) {
    hover_texts_.erase(widget);
  } else {
    hover_texts_[widget] = text;
  }
}

void WindowShell::show_widget_tooltip(QWidget* widget, const QPoint& global_pos) {
  auto hover = hover_texts_.find(widget);
  QString text;
  if (hover != hover_texts_.end()) {
    text = hover->second;
  } else if (auto key = tooltip_keys_.find(widget); key != tooltip_keys_.end()) {
    text = context_._t("widget_tooltips", key->second);
  }
  // For a widget at address 4096 and the pointer at 300, 200 the key is "widget|4096|300|200" and
  // the popup goes to 312, 212. A move of one pixel already makes a new key. The offset keeps the
  // popup from opening right under the pointer.
  const QString key = QString("widget|%1|%2|%3")
                          .arg(reinterpret_cast<quintptr>(widget))
                          .arg(global_pos.x())
                          .arg(global_pos.y());
  tooltip_->show(text, global_pos.x() + 12, global_pos.y() + 12, key);
}

void WindowShell::_hide_tooltip() { tooltip_->hide(); }

// childAt() gives the deepest visible child, which need not be registered, so the loop climbs from
// there and the first registered ancestor wins. Over bare background it gives null and the widget
// answers for itself.
QWidget* WindowShell::tooltip_owner(QWidget* widget, const QPoint& global_pos) const {
  // A pointer event a child leaves unhandled travels on to its parent: a
  // frame must not answer it with its own text while the pointer is on a
  // registered widget inside it (the footer line, the Save button).
  for (QWidget* at = widget->childAt(widget->mapFromGlobal(global_pos)); at && at != widget; at = at->parentWidget()) {
    if (tooltip_keys_.count(at)) return at;
  }
  return widget;
}

bool WindowShell::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget && tooltip_keys_.count(widget)) {
    switch (event->type()) {
      case QEvent::Enter: {
        const QPoint at = QCursor::pos();
        show_widget_tooltip(tooltip_owner(widget, at), at);
        break;
      }
      case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        show_widget_tooltip(tooltip_owner(widget, at), at);
        break;
      }
      // Hide counts as well, or a widget taken off screen under the pointer could leave its popup
      // standing.
      case QEvent::Leave:
      case QEvent::Hide:
        _hide_tooltip();
        break;
      // The one event that is swallowed: Qt's own tooltip would otherwise compete with the popup.
      // The others still reach the widget.
      case QEvent::ToolTip:
        return true;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

// -------------------------------------------------------------- the frame

void WindowShell::apply_theme() {
  // The first style this platform offers wins; if none is found, the current one stays. Names are
  // compared without case because Qt lists "Fusion" with a capital.
  for (const char* name : {"windowsvista", "macos", "fusion"}) {
    if (QStyleFactory::keys().contains(name, Qt::CaseInsensitive)) {
      QApplication::setStyle(QStyleFactory::create(name));
      break;
    }
  }
  // Read only after the style is set, since switching styles resets the palette. Black text goes
  // with the fixed light background; a dark desktop theme would otherwise bring light text.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(WINDOW_BACKGROUND));
  palette.setColor(QPalette::Button, QColor(WINDOW_BACKGROUND));
  palette.setColor(QPalette::WindowText, Qt::black);
  QApplication::setPalette(palette);
}

void WindowShell::set_window_icon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(QColor("#18456f"));
  QPainter painter(&pixmap);
  // Rectangles as (x0, y0) to (x1, y1), end exclusive.
  auto fill = [&](int x0, int y0, int x1, int y1, const QColor& color) {
    // QRect wants width and height, so 6, 4, 26, 8 becomes a bar 20 wide and 4 high at 6, 4.
    painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), color);
  };
  fill(6, 4, 26, 8, Qt::white);
  fill(14, 4, 18, 28, Qt::white);
  fill(6, 24, 26, 28, Qt::white);
  fill(6, 9, 10, 24, QColor("#a8d4ff"));
  fill(22, 9, 26, 24, QColor("#a8d4ff"));
  // Painting must end before the pixmap is copied into the icon.
  painter.end();
  window_.setWindowIcon(QIcon(pixmap));
}

// Meant for a single call, as bar_ can hold only one layout.
void WindowShell::build(const std::vector<QLayout*>& field_rows) {
  auto* rows = new QVBoxLayout(bar_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(3);

  auto* options_row = new ButtonRows;
  options_row->setObjectName("control_buttons");
  options_row->setSpacing(bar_->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
  language_button_ = bar_button(bar_);
  font_increase_ = bar_button(bar_);
  font_decrease_ = bar_button(bar_);
  run_button_ = bar_button(bar_);
  original_output_button_ = bar_button(bar_);
  help_button_ = bar_button(bar_);
  exit_button_ = bar_button(bar_);
  for (QPushButton* button : {language_button_, font_increase_, font_decrease_}) options_row->add_left(button);
  for (QPushButton* button : {run_button_, original_output_button_, help_button_, exit_button_})
    options_row->add_right(button);

  status_line_ = new StatusLine(context_, bar_, &window_, this);
  for (QLayout* row : field_rows) rows->addLayout(row);
  rows->addLayout(options_row);
  rows->addWidget(status_line_->label());

  // Run control enables its buttons once it exists and a run has results.
  for (QPushButton* b : {run_button_, original_output_button_}) b->setEnabled(false);
  connect(original_output_button_, &QPushButton::clicked, this,
          [this] { context_.run_feature(features::ORIGINAL_OUTPUT); });
  connect(help_button_, &QPushButton::clicked, this, [this] { context_.run_feature(features::COMPREHENSIVE_HELP); });
  connect(language_button_, &QPushButton::clicked, this, [this] { _toggle_language(); });
  connect(font_increase_, &QPushButton::clicked, this, [this] { _adjust_font(1); });
  connect(font_decrease_, &QPushButton::clicked, this, [this] { _adjust_font(-1); });
  // The shell only passes the wish on; whoever listens decides about closing. The run button gets
  // no handler here at all and is reached through run_button().
  connect(exit_button_, &QPushButton::clicked, this, &WindowShell::exit_requested);

  // These are the same keys relabel() uses, but looked up under "widget_tooltips" instead of
  // "labels".
  const std::vector<std::pair<QWidget*, const char*>> registered{
      {language_button_, "language_toggle"},
      {font_increase_, "font_increase"},     {font_decrease_, "font_decrease"},
      {run_button_, "run"},                  {original_output_button_, "original_output"},
      {help_button_, "help"},                {exit_button_, "exit"},
  };
  for (auto [widget, key] : registered) register_widget(widget, key);

  auto* central = new QWidget(&window_);
  central_layout_ = new QVBoxLayout(central);
  central_layout_->setContentsMargins(10, 4, 10, 10);
  central_layout_->setSpacing(4);
  central_layout_->addWidget(bar_);
  window_.setCentralWidget(central);
}

// The bar was added without stretch, so the workspace takes all the spare height.
void WindowShell::place_workspace(QWidget* workspace_area) { central_layout_->addWidget(workspace_area, 1); }

void WindowShell::_show_about_info() {
  context_.dialogs().information(&window_, about_title(context_.language()),
                                 about_text(context_.language(), QCoreApplication::applicationFilePath()));
}

}  // namespace vemora::inspector
