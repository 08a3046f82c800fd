// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/value_dialog.h"

#include <algorithm>
#include <limits>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "inspector/context/fitted_text.h"
#include "inspector/context/message_dialog.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/context/number_input.h"

namespace vemora::inspector {

// Each constructor creates just one of the two fields, and the other pointer stays null; accept()
// tells the two kinds of dialog apart by that.
ValueDialog::ValueDialog(QWidget* parent, const QString& title, const QString& prompt, Whole whole)
    : QDialog(parent) {
  whole_field_ = new QSpinBox(this);
  // The range must precede the value: a spin box clamps to its current range, and the default one
  // ends at 99, so an initial 500 would be cut.
  whole_field_->setRange(whole.minimum, std::numeric_limits<int>::max());
  whole_field_->setValue(std::max(whole.initial, whole.minimum));
  build(title, prompt, whole_field_);
  whole_field_->selectAll();
}

// The initial value is raised to the minimum here; the maximum only comes into play in accept().
ValueDialog::ValueDialog(QWidget* parent, const QString& title, const QString& prompt, Decimal decimal,
                         const QString& lang)
    : QDialog(parent), lang_(lang), decimal_(decimal) {
  decimal_field_ = new QLineEdit(this);
  decimal_field_->setText(QString::fromStdString(decimal_field_text(std::max(decimal.initial, decimal.minimum))));
  build(title, prompt, decimal_field_);
  // With everything selected, the first key typed replaces the suggested value.
  decimal_field_->selectAll();
  // A refusal stands until the text changes.
  connect(decimal_field_, &QLineEdit::textEdited, this, [this] {
    refusal_->clear();
    refusal_->hide();
  });
}

// Shared by both constructors, which must create the field first. The refusal label is built
// hidden, so it takes no room in the layout until it is needed.
void ValueDialog::build(const QString& title, const QString& prompt, QWidget* field) {
  setObjectName("value_dialog");
  setWindowTitle(title);
  prompt_ = new FittedText(prompt, this);
  refusal_ = new QLabel(this);
  refusal_->setObjectName("refusal");
  refusal_->setWordWrap(true);
  refusal_->setTextFormat(Qt::PlainText);
  refusal_->setStyleSheet("QLabel { color: #b00000; }");
  refusal_->hide();
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons_, &QDialogButtonBox::accepted, this, &ValueDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &ValueDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addWidget(field);
  layout->addWidget(refusal_);
  layout->addWidget(buttons_);
  field->setFocus();
  // Needs the complete layout, since it measures the dialog around the prompt.
  fit_dialog_text(*this, *prompt_);
}

void ValueDialog::show_refusal(const QString& reason) {
  // Text and visibility are set before the fitting, so that the label's lines count in the
  // dialog's size hint.
  refusal_->setText(reason);
  refusal_->show();
  // The refusal takes its lines from the prompt, which scrolls where the
  // dialog would otherwise grow past the screen's end.
  fit_dialog_text(*this, *prompt_);
  // The dialog may have grown downwards from where it stood, so its place is corrected after its
  // size.
  move_within_screen(*this);
}

void ValueDialog::accept() {
  if (whole_field_) {
    // Takes over what was typed but not yet parsed, so that value() matches the text in the field.
    whole_field_->interpretText();
    whole_value_ = whole_field_->value();
    QDialog::accept();
    return;
  }
  const NumberInput input = read_decimal_input(decimal_field_->text().toStdString(), decimal_.minimum,
                                               decimal_.maximum, lang_.toStdString());
  // Returning without QDialog::accept() keeps the dialog open, and the value stays unset.
  // Selecting the text is not an edit, so the reason remains visible until the user types.
  if (!input.value) {
    show_refusal(QString::fromStdString(input.error));
    decimal_field_->setFocus();
    decimal_field_->selectAll();
    return;
  }
  // Set before the dialog closes, so the value is there when its signals fire.
  decimal_value_ = input.value;
  QDialog::accept();
}

}  // namespace vemora::inspector
