// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vemora::inspector {

// The small window that shows how far a chunked fill of the input text has
// come: fixed 420 x 120, above the main window.
class LoadProgressWindow : public QWidget {
  Q_OBJECT

 public:
  LoadProgressWindow(QWidget* main_window, const QString& title, int total);
  void update_progress(int current, int total, const QString& title);
  QString progress_label() const;
  int percent() const;

 private:
  QLabel* title_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* text_ = nullptr;
};

}  // namespace vemora::inspector
