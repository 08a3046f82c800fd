// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vemora::inspector {

class FittedText;

// The window's input dialog for one number: the prompt (wrapped, and
// scrolling when the screen is too small for it), the field, a line that
// says why a value was refused, and OK and Cancel. A decimal field reads a
// point and a comma alike, whatever the system's locale, and refuses what
// it cannot read unambiguously instead of guessing; the dialog then stays
// open with the reason under the field.
class ValueDialog : public QDialog {
  Q_OBJECT

 public:
  struct Whole {
    int initial = 0;
    int minimum = 0;
  };
  struct Decimal {
    double initial = 0.0;
    double minimum = 0.0;
    double maximum = 1.0e9;
  };
  // `lang` is the window's language, for the reasons a value is refused.
  ValueDialog(QWidget* parent, const QString& title, const QString& prompt, Whole whole);
  ValueDialog(QWidget* parent, const QString& title, const QString& prompt, Decimal decimal, const QString& lang);

  // What was accepted; nothing before OK succeeded.
  std::optional<int> whole_value() const { return whole_value_; }
  std::optional<double> decimal_value() const { return decimal_value_; }

  FittedText* prompt_view() const { return prompt_; }
  QLineEdit* decimal_field() const { return decimal_field_; }
  QSpinBox* whole_field() const { return whole_field_; }
  // Empty and hidden until a value was refused.
  QLabel* refusal() const { return refusal_; }
  QDialogButtonBox* button_box() const { return buttons_; }

  void accept() override;

 private:
  void build(const QString& title, const QString& prompt, QWidget* field);
  void show_refusal(const QString& reason);

  QString lang_;
  Decimal decimal_;
  FittedText* prompt_ = nullptr;
  QLineEdit* decimal_field_ = nullptr;
  QSpinBox* whole_field_ = nullptr;
  QLabel* refusal_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  std::optional<int> whole_value_;
  std::optional<double> decimal_value_;
};

}  // namespace vemora::inspector
