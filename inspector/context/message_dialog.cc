// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/message_dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "inspector/context/fitted_text.h"
#include "inspector/context/screen_fit.h"

namespace vemora::inspector {
namespace {

constexpr int READING_WIDTH_CHARS = 70;
constexpr int MIN_WRAP_WIDTH = 320;

// The switch has no default, so a compiler can warn about a kind added without an icon;
// information shares the final return.
QStyle::StandardPixmap icon_of(MessageKind kind) {
  switch (kind) {
    case MessageKind::kWarning:
      return QStyle::SP_MessageBoxWarning;
    case MessageKind::kError:
      return QStyle::SP_MessageBoxCritical;
    case MessageKind::kQuestion:
      return QStyle::SP_MessageBoxQuestion;
    case MessageKind::kInformation:
      break;
  }
  return QStyle::SP_MessageBoxInformation;
}

}  // namespace

// With 7-pixel characters the reading width is 490; with 4-pixel ones it would be 280 and is
// raised to 320. The room on the screen then caps it, so 250 free pixels give 250, but the result
// never falls below 40, the floor that set_limits() applies too.
int box_wrap_width(const QWidget& dialog, int reserved) {
  const int reading = READING_WIDTH_CHARS * dialog.fontMetrics().averageCharWidth();
  const int room = largest_window_size(&dialog).width() - reserved;
  return std::max(std::min(std::max(reading, MIN_WRAP_WIDTH), room), 40);
}

// Works in two passes: the text first gets practically unlimited height, and only what the dialog
// then has too much is taken off it. The dialog needs its layout and widgets in place before this
// is called, as the measuring relies on its size hint. It may be called again whenever the content
// changes.
void fit_dialog_text(QDialog& dialog, FittedText& text) {
  const QSize largest = largest_window_size(&dialog);
  // What the dialog needs beside the text, measured with the text at its
  // full height and then given back as scrolling where the screen ends.
  const int beside = dialog.sizeHint().width() - text.sizeHint().width();
  text.set_limits(box_wrap_width(dialog, beside), 1 << 20);
  // Changed limits reach the dialog's size hint through the layout, so it is brought up to date
  // before the hint is read again.
  if (dialog.layout()) dialog.layout()->activate();
  const int excess = dialog.sizeHint().height() - largest.height();
  if (excess > 0) {
    // A dialog 1200 high on a screen with room for 1000 has an excess of 200, so a text of 900 is
    // limited to 700 and scrolls. set_limits() still keeps two lines.
    text.set_limits(box_wrap_width(dialog, beside), text.sizeHint().height() - excess);
    if (dialog.layout()) dialog.layout()->activate();
  }
  dialog.setMaximumSize(largest);
  dialog.resize(dialog.sizeHint().boundedTo(largest));
}

MessageDialog::MessageDialog(QWidget* parent, MessageKind kind, const QString& title, const QString& text,
                             QDialogButtonBox::StandardButtons buttons)
    : QDialog(parent) {
  setObjectName("message_box");
  setWindowTitle(title);
  auto* icon = new QLabel(this);
  const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(icon_of(kind), nullptr, this).pixmap(icon_size, icon_size));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  text_ = new FittedText(text, this);
  buttons_ = new QDialogButtonBox(buttons, Qt::Horizontal, this);
  buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this) != 0);
  for (QAbstractButton* button : buttons_->buttons()) {
    // An auto-default button takes Enter over while it has the focus; with that off, Enter stays
    // with the default button chosen below.
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
  }
  // The first of Yes or OK answers Enter, as Qt's own boxes do.
  for (auto standard : {QDialogButtonBox::Yes, QDialogButtonBox::Ok}) {
    // Yes is tried before OK, and the break keeps a box with both from moving the default on to
    // OK.
    if (QPushButton* button = buttons_->button(standard)) {
      button->setDefault(true);
      button->setFocus();
      break;
    }
  }
  connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
    // Stored before the dialog closes, so code that runs on its finished signal can already read
    // the answer.
    answer_ = buttons_->standardButton(button);
    const auto role = buttons_->buttonRole(button);
    // Every other role rejects, so a caller that offers more than two buttons has to tell them
    // apart by answer(), not by the dialog's result.
    if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole) {
      accept();
    } else {
      reject();
    }
  });

  auto* grid = new QGridLayout(this);
  grid->addWidget(icon, 0, 0);
  grid->addWidget(text_, 0, 1);
  grid->addWidget(buttons_, 1, 0, 1, 2);
  // Spare room goes to the text; the icon and the button row keep their size.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
  // Comes last because the fitting measures the finished layout.
  fit();
}

void MessageDialog::fit() { fit_dialog_text(*this, *text_); }

}  // namespace vemora::inspector
