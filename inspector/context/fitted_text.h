// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QSize>
#include <QString>
#include <QTextEdit>

namespace vemora::inspector {

// The text of a box or an input dialog, shown as a label shows it (no frame,
// the dialog's background, selectable for copying) but wrapped at a given
// width, inside a word too long for a line as well (a path), and scrolling
// once it is taller than it may be.
class FittedText : public QTextEdit {
  Q_OBJECT

 public:
  explicit FittedText(const QString& text, QWidget* parent = nullptr);

  void set_limits(int wrap_width, int max_height);
  // The size the whole text takes wrapped at the wrap width (or narrower
  // when every line is shorter), without the frame.
  QSize content_size() const;
  // True when the text is taller than the view may be.
  bool scrolls() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  int wrap_width_ = 600;
  int max_height_ = 1 << 20;
};

}  // namespace vemora::inspector
