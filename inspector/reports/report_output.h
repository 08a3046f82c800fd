// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "inspector/core/reports/report_dialogs.h"

class QObject;
class QWidget;

namespace vemora::inspector {

class InspectorContext;

// The save dialog of a report, through the window's Dialogs; empty when the
// user cancelled.
QString ask_report_file(InspectorContext& context, QWidget* parent, const SaveDialogTexts& dialog);

// The dialog's filter text: "Text (*.txt);;All files (*)". "*.*" would hide
// files without a dot on Linux, so "All files" matches every name.
QString report_dialog_filters(const SaveDialogTexts& dialog);

// The notice a failed report write shows in the status line and the log;
// `error` names the path.
QString report_write_failed_notice(InspectorContext& context, const std::string& error);

// Writes the report; a failure is logged and shown as a status notice naming
// the path. Returns whether the file was written.
bool write_report_or_notify(InspectorContext& context, const std::filesystem::path& path, std::string_view bytes);

// Builds the report on a pool thread and writes it to `path`; a failure is
// logged and shown as a status notice naming the path. `done` gets whether the
// file was written, on the window thread, unless `owner` is gone by then.
// `build` must own everything it reads.
void write_report_in_background(QObject* owner, InspectorContext& context, const QString& path,
                                std::function<std::string()> build, std::function<void(bool ok)> done);

// The reports folder, created when missing; when it cannot be made (a file in
// its way, no permission) the failure is logged and shown as a status notice.
std::optional<std::filesystem::path> reports_folder_or_notify(InspectorContext& context);

// Where the reports folder is, whether or not it exists.
std::filesystem::path reports_folder_path();

}  // namespace vemora::inspector
