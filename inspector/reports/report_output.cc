// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/report_output.h"

#include <QWidget>
#include <system_error>

#include <QStringList>

#include "base/program_root.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/reports/report_files.h"

namespace vemora::inspector {

// Entries are joined with ";;", the separator Qt expects between dialog filters. Only a pattern
// that is exactly "*.*" becomes "*"; a combined one such as "*.txt *.*" goes through unchanged. An
// empty file_types list gives an empty string.
QString report_dialog_filters(const SaveDialogTexts& dialog) {
  QStringList filters;
  for (const auto& [name, pattern] : dialog.file_types)
    filters << QString::fromStdString(name) + " (" + (pattern == "*.*" ? QString("*") : QString::fromStdString(pattern)) + ")";
  return filters.join(";;");
}

QString ask_report_file(InspectorContext& context, QWidget* parent, const SaveDialogTexts& dialog) {
  QString suffix = QString::fromStdString(dialog.default_suffix);
  // The dialog is handed the suffix without its dot: ".txt" becomes "txt", while "txt" stays as it
  // is. Only one leading dot is removed.
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  return context.dialogs().save_file_name(parent, QString::fromStdString(dialog.title), report_dialog_filters(dialog),
                                          suffix);
}

QString report_write_failed_notice(InspectorContext& context, const std::string& error) {
  return context.text("reports", "not_written", {{"error", QString::fromStdString(error)}});
}

bool write_report_or_notify(InspectorContext& context, const std::filesystem::path& path, std::string_view bytes) {
  // write_report_file answers with the error text, so an empty string means success.
  const std::string error = write_report_file(path, bytes);
  if (error.empty()) return true;
  // The notice goes to the log as well.
  context._show_status_notice(report_write_failed_notice(context, error), 6000);
  return false;
}

void write_report_in_background(QObject* owner, InspectorContext& context, const QString& path,
                                std::function<std::string()> build, std::function<void(bool ok)> done) {
  const std::filesystem::path target = path.toStdString();
  // The work lambda owns `build` and `target` and touches neither `context` nor `owner`, because
  // it runs off the window thread. The completion lambda holds `context` by reference, so the
  // context must outlive the job.
  context.jobs().start<std::string>(
      owner, [build = std::move(build), target] { return write_report_file(target, build()); },
      [&context, path, done = std::move(done)](TaskOutcome<std::string> outcome) {
        // A missing value is not the same as an empty string: empty means written, missing means
        // the task produced no result at all, which gets an error text of its own here.
        const std::string error = outcome.value ? *outcome.value : path.toStdString() + ": the report could not be built";
        if (!error.empty()) context._show_status_notice(report_write_failed_notice(context, error), 6000);
        done(error.empty());
      });
}

std::filesystem::path reports_folder_path() { return program_root() / "reports"; }

std::optional<std::filesystem::path> reports_folder_or_notify(InspectorContext& context) {
  // Only filesystem_error turns into a notice and nullopt; any other exception reaches the caller.
  try {
    return reports_folder();
  } catch (const std::filesystem::filesystem_error& e) {
    // The path comes from reports_folder_path(), since reports_folder() threw before it could
    // return one.
    context._show_status_notice(
        report_write_failed_notice(context, reports_folder_path().string() + ": " + e.code().message()), 6000);
  }
  return std::nullopt;
}

}  // namespace vemora::inspector
