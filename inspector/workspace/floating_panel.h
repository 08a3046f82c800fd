// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QToolButton;

namespace vemora::inspector {

// A panel of the workspace: a raised frame of fixed size with a dark title
// bar (move handle, "_", "[]", "x") over a content frame. Geometry belongs to
// the workspace; the panel only reports what the user asks for.
class FloatingPanel : public QFrame {
  Q_OBJECT

 public:
  FloatingPanel(const QString& key, const QString& title, QWidget* parent);

  const QString& key() const { return key_; }
  QFrame* content() const { return content_; }
  QLabel* title_label() const { return title_; }
  void set_title(const QString& title);
  void set_font_size(const QFont& title_font, const QFont& button_font);

 signals:
  void minimize_requested();
  void maximize_requested();
  void close_requested();
  void drag_started(QPoint global);
  void drag_moved(QPoint global);
  void drag_finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A title longer than the bar (an MPEC's object and issue time, a large
  // font) wraps onto a second line and the bar grows with it.
  void fit_title_bar();

  QString key_;
  QWidget* title_bar_;
  QLabel* title_;
  QToolButton* minimize_;
  QToolButton* maximize_;
  QToolButton* close_;
  QFrame* content_;
  bool dragging_ = false;
};

}  // namespace vemora::inspector
