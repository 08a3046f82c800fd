#pragma once

#include <QString>

class QWidget;

namespace vemora::inspector {

class InspectorContext;

// A new window showing a report text: 980 x 520 on the classic grey, a
// read-only view without wrapping in Consolas at the window's font size (at
// least 8 points), and an "Exit" button. It deletes itself when closed.
QWidget* show_report_text_window(InspectorContext& context, QWidget* parent, const QString& title,
                                 const QString& text);

}  // namespace vemora::inspector
