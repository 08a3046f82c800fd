// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/release_problem_cases.h"

#include <QWidget>
#include <filesystem>
#include <system_error>

#include <QProcess>
#include <QStandardPaths>

#include "base/program_root.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"

namespace vemora::inspector {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Sets up the two replaceable functions before it decides whether the entry is offered, so they
// are in place before the feature can run.
ReleaseProblemCases::ReleaseProblemCases(InspectorContext& context, QWidget* window,
                                         const EnvironmentLookup& environment)
    : QObject(window), context_(context), window_(window) {
  find_program = [](const QString& program) { return QStandardPaths::findExecutable(program); };
  // The detached program runs on after the local QProcess is gone.
  start_detached = [](const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    if (process.startDetached()) return QString();
    // An empty string means success to the caller, so a failure without a message of its own gets
    // a substitute text.
    return process.errorString().isEmpty() ? QString("cannot start %1").arg(program) : process.errorString();
  };
  // An exception from the check only hides the entry; it must not leave the constructor and stop
  // the window from being built.
  try {
    shown_ = _show_developer_release_problem_cases(environment);
  } catch (...) {
    shown_ = false;
  }
  if (shown_) context_.register_feature(features::RELEASE_PROBLEM_CASES, [this] { _run_release_problem_cases(); });
}

void ReleaseProblemCases::_run_release_problem_cases() {
  const std::string lang = context_.language().toStdString();
  const std::filesystem::path root = program_root();
  const std::filesystem::path script = root / RELEASE_PROBLEM_CASES_SCRIPT;
  std::error_code ec;
  // With the error_code overload, a path that cannot be examined counts as missing instead of
  // throwing.
  if (!std::filesystem::is_regular_file(script, ec)) {
    const MessageText box = problem_case_script_missing_message(script, lang);
    context_.dialogs().error(window_, q(box.title), q(box.text));
    return;
  }
  const std::vector<std::string> command = release_problem_cases_command(script);
  QStringList arguments;
  // The first element of the command is the terminal program, so the arguments start at index 1: a
  // command of four elements gives three arguments.
  for (std::size_t i = 1; i < command.size(); ++i) arguments << q(command[i]);
  const QString terminal = find_program(q(command.front()));
  QString error;
  // A missing terminal and a failed start both end up in `error`, so they share the log entry and
  // the box below.
  if (terminal.isEmpty()) {
    error = context_.text("reports", "no_terminal", {{"program", q(command.front())}});
  } else {
    // The program root becomes the working directory, whatever folder this program was started
    // from.
    error = start_detached(terminal, arguments, q(root.string()));
  }
  if (error.isEmpty()) {
    context_._log("release problem cases started: " + q(script.string()));
    return;
  }
  context_._log("release problem cases not started: " + error);
  const MessageText box = problem_case_start_failed_message(error.toStdString(), lang);
  context_.dialogs().error(window_, q(box.title), q(box.text));
}

}  // namespace vemora::inspector
