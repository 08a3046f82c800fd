// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QString>

namespace vemora::inspector {

class FittedText;

enum class MessageKind { kInformation, kWarning, kError, kQuestion };

// The window's message box: an icon, the text and the buttons, sized to the
// screen it opens on. Its text wraps at a reading width (wider at larger
// fonts, never wider than the screen) and scrolls when the box would be
// taller than the screen, so the buttons are always on it. The buttons are
// Qt's standard ones and so read in the language of Qt's installed
// translation.
class MessageDialog : public QDialog {
  Q_OBJECT

 public:
  MessageDialog(QWidget* parent, MessageKind kind, const QString& title, const QString& text,
                QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);

  // The button that closed the box; NoButton when it was closed otherwise (Escape, the close box).
  QDialogButtonBox::StandardButton answer() const { return answer_; }
  FittedText* text_view() const { return text_; }
  QDialogButtonBox* button_box() const { return buttons_; }

 private:
  void fit();

  FittedText* text_;
  QDialogButtonBox* buttons_;
  QDialogButtonBox::StandardButton answer_ = QDialogButtonBox::NoButton;
};

// Sizes a dialog whose text view may scroll: the text wraps at `wrap_width`
// and gives up height until the whole dialog fits the screen.
void fit_dialog_text(QDialog& dialog, FittedText& text);

// The width a box's text wraps at: about 70 characters of the dialog's font,
// at least 320 pixels, within what the screen leaves beside `reserved`.
int box_wrap_width(const QWidget& dialog, int reserved);

}  // namespace vemora::inspector
