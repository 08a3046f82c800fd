// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class QHBoxLayout;
class QLayout;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vemora::inspector {

class CellToolTip;
class InspectorContext;
class QtTranslations;
class StatusLine;

// The frame of the inspector window: theme and icon, the fonts and the
// language, the tooltips of registered widgets (and the popup they share
// with the table), the control bar with its buttons and status line above
// the workspace, and the About box.
class WindowShell : public QObject {
  Q_OBJECT

 public:
  WindowShell(InspectorContext& context, QMainWindow& window);
  ~WindowShell() override;

  // The language of the locale: LC_ALL, else LC_MESSAGES, else LANG, else the system's.
  static QString _default_language();
  // `by_user`: the user switched, so the layout is saved.
  void _set_ui_language(const QString& lang, bool by_user = true);
  void _toggle_language();
  void _set_font(int size, bool save_layout = true);
  // A step of the font buttons; what the table shows keeps its widths.
  void _adjust_font(int delta);
  void _show_about_info();

  // The control bar: the rows given (the input fields) over the window's
  // own buttons and the status line; the workspace area goes under it.
  QWidget* control_bar() const { return bar_; }
  void build(const std::vector<QLayout*>& field_rows);
  void place_workspace(QWidget* workspace_area);
  QPushButton* run_button() const { return run_button_; }
  QPushButton* original_output_button() const { return original_output_button_; }
  StatusLine& status_line() const { return *status_line_; }

  // Qt's own texts (box buttons, file dialog) in the window's language.
  const QtTranslations& qt_translations() const { return *qt_translations_; }

  // The popup of the widget tooltips, which the table's tooltips use too.
  CellToolTip& tooltip() const { return *tooltip_; }
  // A text the widget shows instead of its tooltip of the text table; empty: that one again.
  void set_hover_text(QWidget* widget, const QString& text);
  void _hide_tooltip();

 signals:
  // Around a font step: the table keeps its column widths across it.
  void font_step_starting();
  void font_step_done();
  void exit_requested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply_theme();
  void set_window_icon();
  void register_widget(QWidget* widget, const QString& key);
  void show_widget_tooltip(QWidget* widget, const QPoint& global_pos);
  // The innermost registered widget under the pointer, `widget` or one inside it.
  QWidget* tooltip_owner(QWidget* widget, const QPoint& global_pos) const;
  void relabel();

  InspectorContext& context_;
  QMainWindow& window_;
  QString font_family_;
  std::vector<QPointer<QWidget>> font_widgets_;
  std::map<QWidget*, QString> tooltip_keys_;
  std::map<QWidget*, QString> hover_texts_;
  CellToolTip* tooltip_;
  QtTranslations* qt_translations_ = nullptr;
  QWidget* bar_ = nullptr;
  QVBoxLayout* central_layout_ = nullptr;
  StatusLine* status_line_ = nullptr;
  QPushButton* language_button_ = nullptr;
  QPushButton* font_increase_ = nullptr;
  QPushButton* font_decrease_ = nullptr;
  QPushButton* run_button_ = nullptr;
  QPushButton* original_output_button_ = nullptr;
  QPushButton* help_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
};

}  // namespace vemora::inspector
