// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "inspector/context/dialogs.h"

namespace vemora::inspector::testing {

// The window's real dialogs, built and shown as for the user, with the
// test's script in place of the user: `act` types and clicks; a dialog it
// leaves open counts as cancelled.
class ScriptedDialogs : public Dialogs {
 public:
  std::function<void(QDialog&)> act;

 protected:
  int run(QDialog& dialog) override {
    dialog.show();
    if (act) act(dialog);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
  }
};

// Closes the modal box a click opens (Qt's own question whether to replace
// a file), as soon as the event loop of that box runs, and says which it was.
class ModalBoxCatcher : public QObject {
 public:
  QString title;
  QString text;
  bool caught = false;
  void arm() {
    QTimer::singleShot(0, this, [this] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        caught = true;
        title = box->windowTitle();
        if (const QVariant shown = box->property("text"); shown.isValid()) text = shown.toString();
        box->close();
      }
    });
  }
};

}  // namespace vemora::inspector::testing
