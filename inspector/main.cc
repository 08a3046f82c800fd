// SPDX-License-Identifier: BSD-3-Clause
#include <QApplication>
#include <QMessageBox>

#include "inspector/answer_before_window.h"
#include "inspector/core/context/app_info.h"
#include "inspector/core/context/single_instance_lock.h"
#include "inspector/vemora_gui.h"

using vemora::inspector::SingleInstanceLock;
using vemora::inspector::VemoraGui;

// Answers the arguments that need no window before a QApplication exists, then runs the window
// under a single-instance lock and returns the exit code of the event loop.
int main(int argc, char** argv) {
  if (const auto status = vemora::inspector::answer_before_window(argc, argv)) return *status;
  QApplication app(argc, argv);
  QApplication::setApplicationName("vemora_gui");

  SingleInstanceLock lock;
  if (!lock.acquire(vemora::inspector::default_lock_file())) {
    QMessageBox::information(nullptr, vemora::inspector::ALREADY_RUNNING_TITLE,
                             vemora::inspector::already_running_text());
    return 0;
  }
  int rc = 0;
  {
    // The inner scope destroys the window before the lock is released, so the lock still covers
    // its teardown.
    VemoraGui window;
    window.show();
    rc = QApplication::exec();
  }
  lock.release();
  return rc;
}
