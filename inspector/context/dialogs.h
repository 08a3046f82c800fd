// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>

#include <QString>

class QDialog;
class QWidget;

namespace vemora::inspector {

enum class DialogAnswer { kYes, kNo, kCancel };

// Every message box and file dialog of the window goes through here, so tests
// replace it with one that records what was shown and answers at once. The
// boxes and input dialogs are the window's own (MessageDialog, ValueDialog):
// they fit the screen at every font size; the file dialogs are Qt's own, not
// the desktop's, so they speak the window's language too.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void information(QWidget* parent, const QString& title, const QString& text);
  virtual void warning(QWidget* parent, const QString& title, const QString& text);
  virtual void error(QWidget* parent, const QString& title, const QString& text);
  // kYes or kNo.
  virtual DialogAnswer ask_yes_no(QWidget* parent, const QString& title, const QString& text);
  virtual DialogAnswer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text);
  // Empty when the user cancelled. `filters` as QFileDialog takes them.
  virtual QString open_file_name(QWidget* parent, const QString& title, const QString& filters);
  // A number typed by the user, at least `minimum`; nothing when cancelled.
  virtual std::optional<int> ask_integer(QWidget* parent, const QString& title, const QString& prompt, int initial,
                                         int minimum);
  virtual std::optional<double> ask_real(QWidget* parent, const QString& title, const QString& prompt,
                                         double initial, double minimum);
  // Empty when the user cancelled; a name typed without extension gets
  // `default_suffix` (no dot), and the question whether to replace a file
  // is asked about that name. `proposed` is the name the dialog starts with.
  virtual QString save_file_name(QWidget* parent, const QString& title, const QString& filters,
                                 const QString& default_suffix, const QString& proposed = QString());

  // The window's language, for the texts the dialogs compose themselves.
  void set_language(const QString& lang) { language_ = lang; }
  const QString& language() const { return language_; }

 protected:
  // Shows a dialog built above until it is closed, and gives its result
  // (QDialog::Accepted or Rejected). The screenshot program and the tests
  // that measure the dialogs look at it here instead.
  virtual int run(QDialog& dialog);

 private:
  QString language_ = "en";
};

}  // namespace vemora::inspector
