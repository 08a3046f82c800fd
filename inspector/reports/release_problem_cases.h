// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "inspector/core/reports/developer_entry.h"

class QWidget;

namespace vemora::inspector {

class InspectorContext;

// The developer entry "Run release problem cases": offered only when the
// environment asks for it, it starts the maker's problem-case script from the
// program root with "--run" in a new terminal window. The script is started
// as an argument vector, never through a shell.
class ReleaseProblemCases : public QObject {
  Q_OBJECT

 public:
  // Registers the feature only when `environment` enables the entry.
  ReleaseProblemCases(InspectorContext& context, QWidget* window,
                      const EnvironmentLookup& environment = process_environment());

  bool shown() const { return shown_; }
  void _run_release_problem_cases();

  // The full path of a program found on PATH, empty when there is none.
  std::function<QString(const QString& program)> find_program;
  // Starts `program` with `arguments` in `folder` without waiting; the
  // failure text, or empty once started.
  std::function<QString(const QString& program, const QStringList& arguments, const QString& folder)> start_detached;

 private:
  InspectorContext& context_;
  QPointer<QWidget> window_;
  bool shown_ = false;
};

}  // namespace vemora::inspector
