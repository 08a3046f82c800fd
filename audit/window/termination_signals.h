// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace vemora::audit {

// SIGTERM, SIGINT and SIGHUP become a Qt signal on the GUI thread, so a
// session logout or Ctrl-C in the starting terminal closes the window the
// normal way and a running command-line program does not outlive us (it
// leads its own process group and would not see the terminal's Ctrl-C).
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void requested();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vemora::audit
