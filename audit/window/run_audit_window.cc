// SPDX-License-Identifier: BSD-3-Clause
#include <QApplication>
#include <QTimer>

#include "audit/window/audit_window.h"
#include "audit/window/backward_audit_app.h"
#include "audit/window/termination_signals.h"

namespace vemora::audit {

// Builds the Qt application, the audit window and the signal bridge on the stack, then blocks in
// the event loop. The result is EXIT_AUDIT_OK however the audit itself ended.
int run_audit_window(const AuditArguments& arguments, const AuditHooks& hooks,
                     const std::function<void(BackwardAuditApp&)>& prepare) {
  // QApplication keeps references to argc and argv, so both must stay valid for as long as it
  // lives.
  static int argc = 1;
  static char name[] = "vemora_backward_audit_gui";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName("vemora_backward_audit_gui");

  BackwardAuditApp window(arguments.settings, hooks);
  TerminationSignals termination;
  QObject::connect(&termination, &TerminationSignals::requested, &app, [] { QApplication::closeAllWindows(); });
  if (prepare) prepare(window);
  window.show();
  // A zero-delay timer defers the start until the event loop runs.
  if (arguments.autostart) QTimer::singleShot(0, &window, &BackwardAuditApp::start_audit);
  QApplication::exec();
  return EXIT_AUDIT_OK;
}

WindowFn audit_window() {
  return [](const AuditArguments& arguments, const AuditHooks& hooks) { return run_audit_window(arguments, hooks); };
}

}  // namespace vemora::audit
