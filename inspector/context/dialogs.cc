// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/dialogs.h"

#include <algorithm>
#include <limits>

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vemora::inspector {

void Dialogs::information(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::information(parent, title, text);
}

void Dialogs::warning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

void Dialogs::error(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text);
}

DialogAnswer Dialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
             ? DialogAnswer::kYes
             : DialogAnswer::kNo;
}

DialogAnswer Dialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
  switch (QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return DialogAnswer::kYes;
    case QMessageBox::No:
      return DialogAnswer::kNo;
    default:
      return DialogAnswer::kCancel;
  }
}

QString Dialogs::open_file_name(QWidget* parent, const QString& title, const QString& filters) {
  return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

std::optional<int> Dialogs::ask_integer(QWidget* parent, const QString& title, const QString& prompt, int initial,
                                        int minimum) {
  bool ok = false;
  const int value = QInputDialog::getInt(parent, title, prompt, std::max(initial, minimum), minimum,
                                         std::numeric_limits<int>::max(), 1, &ok);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<double> Dialogs::ask_real(QWidget* parent, const QString& title, const QString& prompt, double initial,
                                        double minimum) {
  bool ok = false;
  // Six decimals: a delay of a few days in years still reads back as entered.
  const double value = QInputDialog::getDouble(parent, title, prompt, std::max(initial, minimum), minimum, 1.0e9, 6,
                                               &ok);
  if (!ok) return std::nullopt;
  return value;
}

QString Dialogs::save_file_name(QWidget* parent, const QString& title, const QString& filters,
                                const QString& default_suffix) {
  QFileDialog dialog(parent, title, QString(), filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(default_suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace vemora::inspector
