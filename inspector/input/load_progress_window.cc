// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/load_progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "inspector/context/screen_fit.h"
#include "inspector/core/input/chunked_fill.h"

namespace vemora::inspector {

// With CustomizeWindowHint just the hints named here apply, so the title bar has no close button
// and the code that opened the window has to close it.
LoadProgressWindow::LoadProgressWindow(QWidget* main_window, const QString& title, int total)
    : QWidget(main_window, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName("load_progress_window");
  // Closing also deletes the window, so a pointer to it must not be used after close().
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor("#ece9d8"));
  setPalette(background);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 10, 14, 10);
  title_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  text_ = new QLabel(this);
  layout->addWidget(title_);
  layout->addWidget(bar_);
  layout->addWidget(text_);
  // The labels need their text before the layout's size hint is read below, or the fixed size
  // would not allow for a long title.
  update_progress(0, total, title);
  // 420 x 120, or what a larger font needs for the title, on the screen.
  setFixedSize(QSize(420, 120).expandedTo(layout->sizeHint()).boundedTo(largest_window_size(main_window)));
  // Over the middle of the main window, where the user is looking.
  if (main_window) move(main_window->window()->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void LoadProgressWindow::update_progress(int current, int total, const QString& title) {
  setWindowTitle(title);
  title_->setText(title);
  // The bar holds a percentage from 0 to 100, not the line count, so percent() can hand its value
  // back as it is.
  bar_->setValue(progress_percent(current, total));
  text_->setText(QString::fromStdString(progress_text(current, total)));
}

QString LoadProgressWindow::progress_label() const { return text_->text(); }

int LoadProgressWindow::percent() const { return bar_->value(); }

}  // namespace vemora::inspector
