// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/report_text_window.h"

#include <QWidget>
#include <algorithm>

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/context/fonts.h"

namespace vemora::inspector {
namespace {

constexpr int WINDOW_WIDTH = 980;
constexpr int WINDOW_HEIGHT = 520;
constexpr int MIN_POINT_SIZE = 8;

}  // namespace

QWidget* new_report_window(QWidget* parent, const QString& object_name, const QString& title) {
  // parent->window() makes the new window a child of the top-level window, so it outlives the
  // widget that asked for it. Without a parent nothing else owns it, and WA_DeleteOnClose is what
  // frees it.
  auto* window = new QWidget(parent ? parent->window() : nullptr, Qt::Window);
  window->setObjectName(object_name);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setWindowTitle(title);
  return window;
}

QPushButton* add_closing_button(QWidget* window, QVBoxLayout* layout, const QString& text) {
  auto* buttons = new QHBoxLayout;
  // The stretch takes the spare width on the left, which pushes the button to the right edge.
  buttons->addStretch(1);
  auto* button = new QPushButton(text, window);
  // This only calls close(); the window is deleted as well when it carries WA_DeleteOnClose, as
  // those from new_report_window do.
  QObject::connect(button, &QPushButton::clicked, window, &QWidget::close);
  buttons->addWidget(button);
  // The row is appended below whatever the layout already holds, so call this after the content
  // has been added.
  layout->addLayout(buttons);
  return button;
}

QWidget* show_report_text_window(InspectorContext& context, QWidget* parent, const QString& title,
                                 const QString& text) {
  auto* window = new_report_window(parent, QStringLiteral("report_text_window"), title);
  resize_within_screen(*window, QSize(WINDOW_WIDTH, WINDOW_HEIGHT));
  // The selector names the object name given to new_report_window above; if the two differ, the
  // grey is lost. Naming the object also keeps the background from spreading to the text view and
  // the button.
  window->setStyleSheet(QStringLiteral("QWidget#report_text_window { background: #ece9d8; }"));
  auto* layout = new QVBoxLayout(window);
  auto* view = new QPlainTextEdit(window);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(PREFERRED_FONT_FAMILY);
  // If the preferred family is not installed, the hint steers Qt to another fixed-width font, so
  // columns in the report stay aligned.
  font.setStyleHint(QFont::Monospace);
  // A context font size of 6 gives 8 here, while 11 stays 11.
  font.setPointSize(std::max(MIN_POINT_SIZE, context.font_size()));
  view->setFont(font);
  view->setPlainText(text);
  layout->addWidget(view, 1);
  add_closing_button(window, layout, context._t("labels", "exit"))->setObjectName(QStringLiteral("exit"));
  window->show();
  window->raise();
  return window;
}

}  // namespace vemora::inspector
