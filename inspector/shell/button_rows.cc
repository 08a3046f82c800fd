// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/shell/button_rows.h"

#include <algorithm>

#include <QWidget>
#include <QWidgetItem>

namespace vemora::inspector {

// Lays out two groups of buttons, one from the left edge and one against the right, and drops the
// right group to a second line when both do not fit. Both groups share one list: the indexes below
// left_count_ are the left group, the rest the right, so each insertion or removal must keep that
// border correct. The measuring methods work on index ranges of the list, and place uses them both
// to compute a height and to position the items.
ButtonRows::ButtonRows(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

// takeAt returns null once the list is empty, which ends the loop. Deleting a QWidgetItem does not
// delete its button.
ButtonRows::~ButtonRows() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ButtonRows::add_left(QWidget* button) {
  addChildWidget(button);
  // Inserting at the border puts the button after the earlier left ones and ahead of the right
  // group, and moves the border by one.
  items_.insert(left_count_++, new QWidgetItem(button));
  invalidate();
}

void ButtonRows::add_right(QWidget* button) {
  addChildWidget(button);
  items_.append(new QWidgetItem(button));
  invalidate();
}

// Items added by Qt (addWidget) join the right group.
void ButtonRows::addItem(QLayoutItem* item) { items_.append(item); }

int ButtonRows::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* ButtonRows::itemAt(int index) const { return index >= 0 && index < count() ? items_.at(index) : nullptr; }

QLayoutItem* ButtonRows::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  // Taking a left item shifts the border too; otherwise the first right item would slip into the
  // left group.
  if (index < left_count_) --left_count_;
  return items_.takeAt(index);
}

// Hidden buttons count as empty and take neither width nor spacing. Widths of 80, 90 and 70 with a
// spacing of 6 give 240 + 2 * 6 = 252; a group with nothing shown gives 0.
int ButtonRows::group_width(int first, int end) const {
  int width = 0;
  int shown = 0;
  for (int i = first; i < end; ++i) {
    if (items_.at(i)->isEmpty()) continue;
    width += items_.at(i)->sizeHint().width();
    ++shown;
  }
  return width + std::max(shown - 1, 0) * spacing();
}

int ButtonRows::group_height(int first, int end) const {
  int height = 0;
  for (int i = first; i < end; ++i)
    if (!items_.at(i)->isEmpty()) height = std::max(height, items_.at(i)->sizeHint().height());
  return height;
}

bool ButtonRows::fits_on_one_line(int width) const {
  const int left = group_width(0, left_count_);
  const int right = group_width(left_count_, count());
  // The gap between the groups counts only when both show something.
  return left + right + (left > 0 && right > 0 ? spacing() : 0) <= width;
}

int ButtonRows::place(const QRect& rect, bool apply) const {
  const int left_height = group_height(0, left_count_);
  const int right_height = group_height(left_count_, count());
  const bool one_line = fits_on_one_line(rect.width());
  // With a left height of 30 and a spacing of 6, a wrapped right group starts 36 below the top. If
  // the left group is empty, it starts at the top without a gap.
  const int right_top = one_line ? rect.top() : rect.top() + left_height + (left_height > 0 ? spacing() : 0);
  if (apply) {
    int x = rect.left();
    for (int i = 0; i < left_count_; ++i) {
      QLayoutItem* item = items_.at(i);
      if (item->isEmpty()) continue;
      const QSize hint = item->sizeHint();
      item->setGeometry(QRect(QPoint(x, rect.top()), QSize(hint.width(), left_height)));
      x += hint.width() + spacing();
    }
    // The right group keeps to the right edge; on a window narrower than
    // even that group alone, it starts at the left and runs past the edge.
    x = std::max(rect.left(), rect.right() + 1 - group_width(left_count_, count()));
    for (int i = left_count_; i < count(); ++i) {
      QLayoutItem* item = items_.at(i);
      if (item->isEmpty()) continue;
      const QSize hint = item->sizeHint();
      item->setGeometry(QRect(QPoint(x, right_top), QSize(hint.width(), right_height)));
      x += hint.width() + spacing();
    }
  }
  const int bottom = one_line ? rect.top() + std::max(left_height, right_height) : right_top + right_height;
  return bottom - rect.top();
}

// Runs the same computation as the real placing but moves nothing, so the height promised to Qt
// matches the one used.
int ButtonRows::heightForWidth(int width) const {
  return place(QRect(0, 0, width, 0), false);
}

// The preferred size has both groups on one line; the extra height of a wrapped row is reported
// through heightForWidth.
QSize ButtonRows::sizeHint() const {
  const int left = group_width(0, left_count_);
  const int right = group_width(left_count_, count());
  const int height = std::max(group_height(0, left_count_), group_height(left_count_, count()));
  return {left + right + (left > 0 && right > 0 ? spacing() : 0), height};
}

QSize ButtonRows::minimumSize() const {
  // As narrow as the wider group: the window may be narrower than both
  // groups side by side, and then the right group goes below.
  const int width = std::max(group_width(0, left_count_), group_width(left_count_, count()));
  return {width, std::max(group_height(0, left_count_), group_height(left_count_, count()))};
}

void ButtonRows::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // Recorded here because place is const and also runs for mere measuring, which must not change
  // what wrapped() reports.
  wrapped_ = !fits_on_one_line(rect.width());
  place(rect, true);
}

}  // namespace vemora::inspector
