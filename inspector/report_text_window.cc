/*
 * Builds a separate window around a read-only text view and returns it already shown. Nothing is
 * kept between calls, so each call makes another window, which owns its widgets and frees them
 * when it closes.
 */
#include "inspector/report_text_window.h"

#include <QWidget>
#include <algorithm>

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "inspector/core/fonts.h"
#include "inspector/inspector_context.h"

namespace vemora::inspector {
namespace {

constexpr int WINDOW_WIDTH = 980;
constexpr int WINDOW_HEIGHT = 520;
constexpr int MIN_POINT_SIZE = 8;

}  // namespace

QWidget* show_report_text_window(InspectorContext& context, QWidget* parent, const QString& title,
                                 const QString& text) {
  // Qt::Window keeps this a window of its own although it has a parent; the parent's top-level
  // window owns it.
  auto* window = new QWidget(parent ? parent->window() : nullptr, Qt::Window);
  window->setObjectName(QStringLiteral("report_text_window"));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setWindowTitle(title);
  window->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
  // The selector matches the object name set above, which keeps the grey off the child widgets.
  window->setStyleSheet(QStringLiteral("QWidget#report_text_window { background: #ece9d8; }"));
  auto* layout = new QVBoxLayout(window);
  auto* view = new QPlainTextEdit(window);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(PREFERRED_FONT_FAMILY);
  font.setStyleHint(QFont::Monospace);
  // A font size of 6 becomes 8, while 12 stays 12.
  font.setPointSize(std::max(MIN_POINT_SIZE, context.font_size()));
  view->setFont(font);
  view->setPlainText(text);
  layout->addWidget(view, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* exit = new QPushButton(context.tr2("Exit", "Beenden"), window);
  exit->setObjectName(QStringLiteral("exit"));
  // Closing also deletes the window, so a caller must not use the returned pointer afterwards.
  QObject::connect(exit, &QPushButton::clicked, window, &QWidget::close);
  buttons->addWidget(exit);
  layout->addLayout(buttons);
  window->show();
  window->raise();
  return window;
}

}  // namespace vemora::inspector
