// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vemora::inspector {

class InspectorContext;
class RunControl;

// The "View WAMO Output" window: the WAMO response lines of the last run as
// WAMO sent them, before the window's own clean-up, read-only. At most one
// exists; it is built when first asked for after a run and forgotten when
// closed. A new run or a cleared result empties it, a finished run refills
// it. Registered as the feature "original_output".
class OriginalOutputWindow : public QObject {
  Q_OBJECT

 public:
  OriginalOutputWindow(InspectorContext& context, RunControl& run_control, QWidget* window);
  ~OriginalOutputWindow() override;

  void _show_original_output();
  void _on_close_original_output();

  // The text view while the window is open, else null. Winner and
  // current-line marks go here after each filled().
  QPlainTextEdit* text_view() const { return view_; }
  QWidget* output_window() const { return window_; }

 signals:
  // The view holds the lines of the current result now.
  void filled(QPlainTextEdit* view, int line_count);
  // The view was emptied because the result went.
  void emptied();
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_window();
  void fill();
  void retranslate();

  InspectorContext& context_;
  RunControl& run_control_;
  QWidget* main_window_;
  QPointer<QWidget> window_;
  QPointer<QPlainTextEdit> view_;
  QPointer<QPushButton> close_button_;
};

}  // namespace vemora::inspector
