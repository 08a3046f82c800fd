// SPDX-License-Identifier: BSD-3-Clause
// The backward audit window for the screenshot script: the shipped window,
// with the pictures of --screenshot taken while it runs.
#include <csignal>
#include <string>
#include <vector>

#include <QString>

#include "audit/backward_audit_cli.h"
#include "audit/window/audit_window.h"
#include "audit/window/backward_audit_app.h"
#include "tests/audit/window/support/audit_screenshots.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const vemora::audit::WindowFn window = [](const vemora::audit::AuditArguments& parsed,
                                            const vemora::audit::AuditHooks& hooks) {
    return vemora::audit::run_audit_window(parsed, hooks, [&parsed](vemora::audit::BackwardAuditApp& app) {
      if (!parsed.screenshot_dir.empty())
        vemora::audit::take_audit_screenshots(app, QString::fromStdString(parsed.screenshot_dir));
    });
  };
  return vemora::audit::backward_audit_main(arguments, vemora::audit::real_audit_hooks(), window);
}
