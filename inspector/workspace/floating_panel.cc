// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/workspace/floating_panel.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vemora::inspector {
namespace {

// Builds a panel from a title bar, holding a wrapping label and three buttons, above an empty
// content frame, and turns mouse input on that bar into signals. Button clicks are forwarded
// directly, while presses, moves and releases on the bar or its label go through eventFilter,
// which emits the drag signals and leaves the panel where it is. Changes of title, font or panel
// size all end in fit_title_bar, which works out the bar's height again from the wrapped text.
constexpr int TITLE_BAR_HEIGHT = 24;
constexpr int PANEL_MARGIN = 2;
constexpr int BAR_MARGIN_LEFT = 6;
constexpr int BAR_MARGIN_RIGHT = 2;
constexpr int BAR_MARGIN_Y = 1;
constexpr int BAR_SPACING = 2;

// Without a focus policy, a click on a title button leaves the keyboard focus where it was. The
// fixed height of 24 - 4 = 20 pixels stays the same when a wrapped title makes the bar taller.
QToolButton* title_button(const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setAutoRaise(false);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedHeight(TITLE_BAR_HEIGHT - 4);
  return button;
}

}  // namespace

FloatingPanel::FloatingPanel(const QString& key, const QString& title, QWidget* parent)
    : QFrame(parent), key_(key) {
  setObjectName(key);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  // Palettes rather than style sheets: a style sheet per widget costs tens
  // of milliseconds at start-up.
  setAutoFillBackground(true);
  QPalette panel_palette = palette();
  panel_palette.setColor(QPalette::Window, QColor("#ece9d8"));
  setPalette(panel_palette);

  title_bar_ = new QWidget(this);
  title_bar_->setObjectName("title_bar");
  title_bar_->setFixedHeight(TITLE_BAR_HEIGHT);
  title_bar_->setAutoFillBackground(true);
  QPalette bar_palette = title_bar_->palette();
  bar_palette.setColor(QPalette::Window, QColor("#0a246a"));
  bar_palette.setColor(QPalette::WindowText, Qt::white);
  title_bar_->setPalette(bar_palette);
  title_bar_->setCursor(Qt::SizeAllCursor);
  title_ = new QLabel(title, title_bar_);
  title_->setCursor(Qt::SizeAllCursor);
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  // Child widgets inherit the bar's palette with its white text on dark blue, so the buttons are
  // given the application's palette back explicitly.
  QPalette button_palette = QApplication::palette();
  minimize_ = title_button("_", title_bar_);
  maximize_ = title_button("[]", title_bar_);
  close_ = title_button("x", title_bar_);
  for (QToolButton* button : {minimize_, maximize_, close_}) button->setPalette(button_palette);

  auto* bar = new QHBoxLayout(title_bar_);
  bar->setContentsMargins(BAR_MARGIN_LEFT, BAR_MARGIN_Y, BAR_MARGIN_RIGHT, BAR_MARGIN_Y);
  bar->setSpacing(BAR_SPACING);
  bar->addWidget(title_, 1);
  bar->addWidget(minimize_);
  bar->addWidget(maximize_);
  bar->addWidget(close_);

  content_ = new QFrame(this);
  content_->setObjectName("panel_content");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(PANEL_MARGIN, PANEL_MARGIN, PANEL_MARGIN, PANEL_MARGIN);
  layout->setSpacing(0);
  layout->addWidget(title_bar_);
  layout->addWidget(content_, 1);

  // Children never resize the panel: the workspace sets its size.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  title_bar_->installEventFilter(this);
  title_->installEventFilter(this);
  connect(minimize_, &QToolButton::clicked, this, &FloatingPanel::minimize_requested);
  connect(maximize_, &QToolButton::clicked, this, &FloatingPanel::maximize_requested);
  connect(close_, &QToolButton::clicked, this, &FloatingPanel::close_requested);
}

void FloatingPanel::set_title(const QString& title) {
  title_->setText(title);
  fit_title_bar();
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  fit_title_bar();
}

void FloatingPanel::fit_title_bar() {
  // The label's width as the bar's layout will give it: the panel's inside
  // less the margins and the three buttons.
  int buttons = 0;
  for (QToolButton* button : {minimize_, maximize_, close_})
    buttons += std::min(button->maximumWidth(), button->sizeHint().width()) + BAR_SPACING;
  // Each button was counted with one gap, as three gaps separate the four widgets. With buttons 30
  // pixels wide that makes 96, so an inside width of 300 leaves 300 - 4 - 6 - 2 - 96 = 192 for the
  // label.
  const int label_width = contentsRect().width() - 2 * PANEL_MARGIN - BAR_MARGIN_LEFT - BAR_MARGIN_RIGHT - buttons;
  // A panel too narrow for any text keeps the bar height it had.
  if (label_width <= 0) return;
  // One line of 15 pixels needs 17 and stays at the minimum of 24; two such lines give a bar of 30
  // + 2 = 32.
  title_bar_->setFixedHeight(std::max(TITLE_BAR_HEIGHT, title_->heightForWidth(label_width) + 2 * BAR_MARGIN_Y));
}

void FloatingPanel::set_font_size(const QFont& title_font, const QFont& button_font) {
  title_->setFont(title_font);
  // Measuring one sample text gives the three buttons equal widths, whatever their captions. The
  // refit comes last because both the label's font and the button widths enter into it.
  const int width = QFontMetrics(button_font).horizontalAdvance("000") + 8;
  for (QToolButton* button : {minimize_, maximize_, close_}) {
    button->setFont(button_font);
    button->setFixedWidth(width);
  }
  fit_title_bar();
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != title_bar_ && watched != title_) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      dragging_ = true;
      // Positions are global because the panel may move under the pointer during the drag, which
      // would shift local coordinates.
      emit drag_started(mouse->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      // Only a left press on the bar starts a drag, so moves and releases outside one go on to the
      // default handling.
      if (!dragging_) break;
      emit drag_moved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      if (!dragging_) break;
      dragging_ = false;
      emit drag_finished();
      return true;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace vemora::inspector
