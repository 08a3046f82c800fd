// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace vemora::inspector {

enum class DialogAnswer { kYes, kNo, kCancel };

// Every message box and file dialog of the window goes through here, so tests
// replace it with one that records what was shown and answers at once.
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
  // Empty when the user cancelled; a name without extension gets `default_suffix` (no dot).
  virtual QString save_file_name(QWidget* parent, const QString& title, const QString& filters,
                                 const QString& default_suffix);
};

}  // namespace vemora::inspector
