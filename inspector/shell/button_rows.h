// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QLayout>
#include <QList>

class QLayoutItem;
class QWidget;

namespace vemora::inspector {

// The control bar's row of buttons: one group at the left and one at the
// right, each button as wide as its text. Where the window is too narrow
// for both groups on one line (a large font, a small screen) the right
// group moves to a line of its own below, still at the right, instead of
// the buttons losing the ends of their texts.
class ButtonRows : public QLayout {
 public:
  explicit ButtonRows(QWidget* parent = nullptr);
  ~ButtonRows() override;

  void add_left(QWidget* button);
  void add_right(QWidget* button);
  // True when the last placing put the right group on a line of its own.
  bool wrapped() const { return wrapped_; }

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int group_width(int first, int end) const;
  int group_height(int first, int end) const;
  bool fits_on_one_line(int width) const;
  // Places the items in `rect` when `apply`; the height they take either way.
  int place(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int left_count_ = 0;
  bool wrapped_ = false;
};

}  // namespace vemora::inspector
