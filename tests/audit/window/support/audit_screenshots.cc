// SPDX-License-Identifier: BSD-3-Clause
#include "tests/audit/window/support/audit_screenshots.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "audit/window/backward_audit_app.h"

namespace vemora::audit {
namespace {

// A failed picture is only reported on stderr; the run goes on to the next one.
void save(const QPixmap& picture, const QString& file) {
  const bool ok = picture.save(file, "PNG");
  std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:", file.toLocal8Bit().constData());
}

}  // namespace

void take_audit_screenshots(BackwardAuditApp& window, const QString& folder) {
  QDir().mkpath(folder);
  const QString running = QDir(folder).filePath("audit_running.png");
  const QString finished = QDir(folder).filePath("audit_finished.png");
  const QString paused = QDir(folder).filePath("audit_paused.png");
  // The bracket belongs to the match: " (2)" is the second check, while the status of the twelfth
  // ends in "(12)" and is passed over.
  QObject::connect(&window, &BackwardAuditApp::status_shown, &window, [&window, running, paused](const QString& text) {
    if (!text.startsWith("Prüfe ") || !text.endsWith(" (2)")) return;
    // The short delay lets the window paint the new status before it is grabbed. With the window
    // as context, the timer is dropped if the window is destroyed first.
    QTimer::singleShot(50, &window, [&window, running, paused] {
      save(window.grab(), running);
      // Pausing comes after the first grab, so each picture shows its own state.
      window.toggle_pause();
      save(window.grab(), paused);
      QTimer::singleShot(500, &window, [&window] { window.toggle_pause(); });
    });
  });
  QObject::connect(&window, &BackwardAuditApp::audit_ended, &window, [finished] {
    // The box opens right after this signal and runs its own event loop.
    QTimer::singleShot(700, qApp, [finished] {
      save(QGuiApplication::primaryScreen()->grabWindow(0), finished);
      // Closes the message box too, which ends its event loop.
      QApplication::closeAllWindows();
    });
  }, Qt::SingleShotConnection);
}

}  // namespace vemora::audit
