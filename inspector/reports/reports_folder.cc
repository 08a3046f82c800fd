// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/reports_folder.h"

#include <QWidget>
#include <QUrl>

#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/reports/report_dialogs.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/reports/report_output.h"

namespace vemora::inspector {

ReportsFolder::ReportsFolder(InspectorContext& context, QWidget* window)
    : QObject(window), context_(context), window_(window), default_program_(std::make_shared<DefaultProgram>()) {
  // The handler captures `this`, so it may only be called while this object exists.
  context_.register_feature(features::REPORTS_FOLDER, [this] { _open_reports_folder(); });
}

ReportsFolder::~ReportsFolder() = default;

void ReportsFolder::set_default_program(std::shared_ptr<DefaultProgram> program) {
  // Null puts a fresh DefaultProgram back, so default_program_ is never null and
  // _open_reports_folder can use it unchecked.
  default_program_ = program ? std::move(program) : std::make_shared<DefaultProgram>();
}

void ReportsFolder::_open_reports_folder() {
  // Worked out before the try block, so the log line and the box can name the folder even when
  // creating it throws.
  const QString folder = QString::fromStdString(reports_folder_path().string());
  QString error;
  try {
    // Called for its effect of creating the folder; a throw here skips the open call.
    reports_folder();
    error = default_program_->open(QUrl::fromLocalFile(folder));
  } catch (const std::filesystem::filesystem_error& e) {
    error = QString::fromStdString(e.code().message());
  }
  // Both failure paths meet in `error`, and empty means the folder was opened. The cause goes to
  // the log only, while the box shows just the folder.
  if (error.isEmpty()) return;
  context_._log("reports folder not opened: " + folder + ": " + error);
  context_.dialogs().information(window_, QString::fromStdString(reports_folder_title(context_.language().toStdString())),
                                 folder);
}

}  // namespace vemora::inspector
