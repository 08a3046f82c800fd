// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vemora::inspector {

class InspectorContext;

// A new window of the report windows' kind: its own top-level window over
// the main window, deleted when closed, never keeping the program alive.
QWidget* new_report_window(QWidget* parent, const QString& object_name, const QString& title);

// A button at the bottom right of `layout` that closes `window`.
QPushButton* add_closing_button(QWidget* window, QVBoxLayout* layout, const QString& text);

// A new window showing a report text: 980 x 520 on the classic grey, a
// read-only view without wrapping in Consolas at the window's font size (at
// least 8 points), and an "Exit" button. It deletes itself when closed.
QWidget* show_report_text_window(InspectorContext& context, QWidget* parent, const QString& title,
                                 const QString& text);

}  // namespace vemora::inspector
