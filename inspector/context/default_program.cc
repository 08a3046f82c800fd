// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/default_program.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace vemora::inspector {
namespace {

// How long the opener may take to say whether it found a program. Openers
// hand the address to the desktop and end at once; one still running after
// this has started a program in the foreground and is left to it.
constexpr int OPENER_ANSWER_MS = 3000;

QString opener_failure(const QUrl& url, QProcess& opener) {
  const QString said = QString::fromLocal8Bit(opener.readAll()).trimmed().section('\n', -1).trimmed();
  const QString failure = "the system could not open " + url.toString();
  return said.isEmpty() ? failure : failure + ": " + said;
}

}  // namespace

QString DefaultProgram::open(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return "no valid address: " + url.toString();
  // Qt starts xdg-open and counts the start as success, though xdg-open
  // itself may find no program for the address and end with an error
  // (a desktop without a file manager). Started here, its exit status tells.
  const QString xdg_open = QStandardPaths::findExecutable("xdg-open");
  if (xdg_open.isEmpty()) {
    if (!QDesktopServices::openUrl(url)) return "the system could not open " + url.toString();
    return {};
  }
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProcessChannelMode(QProcess::MergedChannels);
  opener->start(xdg_open, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
  if (!opener->waitForStarted(OPENER_ANSWER_MS)) {
    const QString failure = "the system could not open " + url.toString() + ": " + opener->errorString();
    delete opener;
    return failure;
  }
  if (!opener->waitForFinished(OPENER_ANSWER_MS)) {
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return {};
  }
  const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
  const QString failure = opened ? QString() : opener_failure(url, *opener);
  delete opener;
  return failure;
}

}  // namespace vemora::inspector
