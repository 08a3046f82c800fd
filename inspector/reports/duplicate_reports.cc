// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/duplicate_reports.h"

#include <QWidget>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/reports/duplicate_report.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/input_panel.h"
#include "inspector/reports/report_output.h"
#include "inspector/reports/report_text_window.h"

namespace vemora::inspector {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Makes both actions available as features; the report feature ignores the window it opens.
DuplicateReports::DuplicateReports(InspectorContext& context, InputPanel& input, QWidget* window)
    : QObject(window), context_(context), input_(input), window_(window) {
  context_.register_feature(features::REMOVE_INPUT_DUPLICATES, [this] { _remove_duplicate_input_lines(); });
  context_.register_feature(features::DUPLICATE_REPORT, [this] { _show_duplicate_report_from_menu(); });
}

// Replaces the input by a version without its duplicate rows, then writes the report and tells the
// user the count. Blank input and input without duplicates each end in a message and leave the
// input as it was.
void DuplicateReports::_remove_duplicate_input_lines() {
  const std::string lang = context_.language().toStdString();
  const std::string text = input_.input_text().toStdString();
  if (is_blank(text)) {
    const MessageText box = no_input_rows_message(lang);
    context_.dialogs().information(window_, q(box.title), q(box.text));
    return;
  }
  // The qualifier is needed: this method has the same name as the free function and would hide it.
  DuplicateRemoval removal = inspector::_remove_duplicate_input_lines(text, input_.origins(), lang);
  if (removal.removed.empty()) {
    const MessageText box = no_duplicate_rows_message(lang);
    context_.dialogs().information(window_, q(box.title), q(box.text));
    return;
  }
  const std::size_t removed = removal.removed.size();
  context_._log(QString("duplicate input rows removed: count=%1").arg(removed));
  // The removed lines and their pairs must be with the input panel before the report step below,
  // which reads them back from there.
  input_.remember_duplicates(removal.removed, std::move(removal.pairs), static_cast<int>(removed));
  input_.replace_input_text(removal.content, std::move(removal.origins));
  input_.announce_replaced();
  // The setting decides only whether the window opens; the report files are written in either
  // case.
  _show_duplicate_append_report(input_.last_duplicate_lines(), context_.settings().show_duplicate_report_automatically);
  const MessageText box = duplicates_removed_message(removed, lang);
  context_.dialogs().information(window_, q(box.title), q(box.text));
}

// The pairs are worked out once from the given lines and the pairs the input panel remembers, so
// both files and the window show the same content. A null result means either an empty list or
// that no window was asked for.
QWidget* DuplicateReports::_show_duplicate_append_report(const std::vector<std::string>& duplicate_lines,
                                                         bool open_window) {
  if (duplicate_lines.empty()) return nullptr;
  const std::string lang = context_.language().toStdString();
  const std::vector<DuplicatePair> pairs = _duplicate_report_pairs(duplicate_lines, input_.last_duplicate_pairs());
  // The window shows the report even when the files cannot be written; the
  // failure is in the status line and the log.
  if (const auto folder = reports_folder_or_notify(context_)) {
    // Each file is written by its own call, and without a folder both are skipped.
    write_report_or_notify(context_, *folder / DUPLICATE_REPORT_TXT, duplicate_report_txt_file(pairs, lang));
    write_report_or_notify(context_, *folder / DUPLICATE_REPORT_HTML, duplicate_report_html_file(pairs, lang));
  }
  if (!open_window) return nullptr;
  return show_report_text_window(context_, window_, q(duplicate_report_title(lang)),
                                 q(_duplicate_report_text(pairs, lang)));
}

// Lines remembered by the input panel come first, then the text file on disk, and last a message.
void DuplicateReports::_show_duplicate_report_from_menu() {
  const std::string lang = context_.language().toStdString();
  if (!input_.last_duplicate_lines().empty()) {
    // This also writes both files again, in the language now set.
    _show_duplicate_append_report(input_.last_duplicate_lines(), true);
    return;
  }
  const std::filesystem::path file = reports_folder_path() / DUPLICATE_REPORT_TXT;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    // The file is shown as it was written, so its language may differ from that of the title.
    show_report_text_window(context_, window_, q(duplicate_report_menu_title(lang)), q(read_report_file(file)));
    return;
  }
  // The message is given the path that was looked for.
  const MessageText box = no_duplicate_report_message(file.string(), lang);
  context_.dialogs().information(window_, q(box.title), q(box.text));
}

}  // namespace vemora::inspector
