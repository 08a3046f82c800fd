// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/ades_report_window.h"

#include <QWidget>
#include <filesystem>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/reports/ades_report.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/input/input_panel.h"
#include "inspector/reports/report_output.h"
#include "inspector/reports/report_text_window.h"

namespace vemora::inspector {

AdesReportWindow::AdesReportWindow(InspectorContext& context, InputPanel& input, QWidget* window)
    : QObject(window), context_(context), input_(input), window_(window) {
  // The menu has no use for the returned window, so the lambda drops it.
  context_.register_feature(features::ADES_REPORT, [this] { _show_ades_report_from_menu(); });
}

// Tries the sources in turn, each only while the text is still empty, so the panel's report wins
// over an older file on disk.
QWidget* AdesReportWindow::_show_ades_report_from_menu() {
  const std::string lang = context_.language().toStdString();
  const QString title = QString::fromStdString(ades_report_title(lang));
  QString text = input_.ades_report_text();
  if (text.isEmpty()) {
    const std::filesystem::path file = reports_folder_path() / ADES_REPORT_TXT;
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it counts as no file.
    if (std::filesystem::exists(file, ec)) text = QString::fromStdString(read_report_file(file));
  }
  // This second test catches a missing file and an empty one alike, so no blank report window
  // opens.
  if (text.isEmpty()) {
    const MessageText box = no_ades_report_message(lang);
    context_.dialogs().information(window_, QString::fromStdString(box.title), QString::fromStdString(box.text));
    return nullptr;
  }
  return show_report_text_window(context_, window_, title, text);
}

}  // namespace vemora::inspector
