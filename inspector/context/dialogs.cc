// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>

#include "inspector/context/message_dialog.h"
#include "inspector/context/screen_fit.h"
#include "inspector/context/value_dialog.h"

namespace vemora::inspector {
namespace {

// Qt's own file dialog rather than the desktop's: it follows the window's
// language (the desktop's follows the system's), adds the default suffix
// before it asks about replacing a file, and fits the screen like the rest.
// The option comes first: it decides which widgets the dialog builds.
void use_own_file_dialog(QFileDialog& dialog) { dialog.setOption(QFileDialog::DontUseNativeDialog, true); }

// Qt's file dialog asks for little room; at a large font that leaves a
// handful of file names. About 60 characters by 30 lines, where the screen has them.
void fit_file_dialog(QFileDialog& dialog) {
  const QFontMetrics metrics(dialog.font());
  const QSize roomy(60 * metrics.averageCharWidth(), 30 * metrics.lineSpacing());
  resize_within_screen(dialog, dialog.sizeHint().expandedTo(roomy));
}

}  // namespace

int Dialogs::run(QDialog& dialog) { return dialog.exec(); }

void Dialogs::information(QWidget* parent, const QString& title, const QString& text) {
  MessageDialog box(parent, MessageKind::kInformation, title, text);
  run(box);
}

void Dialogs::warning(QWidget* parent, const QString& title, const QString& text) {
  MessageDialog box(parent, MessageKind::kWarning, title, text);
  run(box);
}

void Dialogs::error(QWidget* parent, const QString& title, const QString& text) {
  MessageDialog box(parent, MessageKind::kError, title, text);
  run(box);
}

DialogAnswer Dialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
  MessageDialog box(parent, MessageKind::kQuestion, title, text, QDialogButtonBox::Yes | QDialogButtonBox::No);
  run(box);
  return box.answer() == QDialogButtonBox::Yes ? DialogAnswer::kYes : DialogAnswer::kNo;
}

DialogAnswer Dialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
  MessageDialog box(parent, MessageKind::kQuestion, title, text,
                    QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  run(box);
  switch (box.answer()) {
    case QDialogButtonBox::Yes:
      return DialogAnswer::kYes;
    case QDialogButtonBox::No:
      return DialogAnswer::kNo;
    default:
      return DialogAnswer::kCancel;
  }
}

QString Dialogs::open_file_name(QWidget* parent, const QString& title, const QString& filters) {
  QFileDialog dialog(parent, title);
  use_own_file_dialog(dialog);
  dialog.setNameFilter(filters);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  fit_file_dialog(dialog);
  if (run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

std::optional<int> Dialogs::ask_integer(QWidget* parent, const QString& title, const QString& prompt, int initial,
                                        int minimum) {
  ValueDialog dialog(parent, title, prompt, ValueDialog::Whole{initial, minimum});
  if (run(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.whole_value();
}

std::optional<double> Dialogs::ask_real(QWidget* parent, const QString& title, const QString& prompt, double initial,
                                        double minimum) {
  ValueDialog dialog(parent, title, prompt, ValueDialog::Decimal{initial, minimum, 1.0e9}, language_);
  if (run(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.decimal_value();
}

QString Dialogs::save_file_name(QWidget* parent, const QString& title, const QString& filters,
                                const QString& default_suffix, const QString& proposed) {
  QFileDialog dialog(parent, title);
  use_own_file_dialog(dialog);
  dialog.setNameFilter(filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  fit_file_dialog(dialog);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace vemora::inspector
