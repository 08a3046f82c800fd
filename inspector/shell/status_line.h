// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;
class QWidget;

namespace vemora::inspector {

class InspectorContext;

// The line under the control bar. It shows the MPEC context's text; a
// notice borrows it for a while and a transfer for as long as it runs.
// Long texts shrink their font or wrap, but never widen the window. A click
// on it opens the duplicate report.
class StatusLine : public QObject {
  Q_OBJECT

 public:
  StatusLine(InspectorContext& context, QWidget* bar, QWidget* window, QObject* parent);
  ~StatusLine() override;

  QLabel* label() const { return label_; }
  // The MPEC context's text: shown unless a notice or a transfer has the line.
  void set_text(const QString& text);
  void show_notice(const QString& message, int duration_ms);
  void fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show(const QString& text);

  InspectorContext& context_;
  QWidget* window_;
  QLabel* label_;
  QString text_;
  QTimer notice_timer_;
};

}  // namespace vemora::inspector
