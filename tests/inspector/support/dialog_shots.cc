// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/dialog_shots.h"

#include <cstdio>
#include <map>
#include <memory>

#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "inspector/context/inspector_context.h"
#include "inspector/shell/window_shell.h"
#include "inspector/window_parts.h"
#include "tests/inspector/support/dialog_tour.h"

namespace vemora::inspector::testing {
namespace {

// Saves a picture of the whole screen for the dialogs and windows that the dialog tour meets. Once
// the layout is restored and a short delay has passed, it sets language and font, installs the
// refusing programs and the inspecting dialogs, runs the tour and closes the window. Modal dialogs
// and plain windows share one callback and one counter. A stop such as "timeline.save_png" becomes
// "timeline_save_png" in the file name.
QString file_name_of(const QString& stop) {
  QString name = stop;
  for (QChar& c : name)
    if (!c.isLetterOrNumber()) c = '_';
  return name;
}

}  // namespace

void take_dialog_shots_when_ready(const WindowParts& window, const QString& prefix, const QString& language,
                                  int font_size) {
  QObject::connect(
      &window.context, &InspectorContext::layout_restored, &window.window,
      [&window, prefix, language, font_size] {
        // The window is the timer's context object, so the step is dropped if the window goes
        // first.
        QTimer::singleShot(300, &window.window, [&window, prefix, language, font_size] {
          if (!language.isEmpty()) window.shell._set_ui_language(language, false);
          window.shell._set_font(font_size, false);
          refuse_default_programs(window);
          auto seen = std::make_shared<std::map<QString, int>>();
          auto dialogs = std::make_shared<InspectingDialogs>([prefix, seen](const Sighting& sighting) {
            // Painted before the picture: the screen is grabbed, not the widget.
            QTest::qWait(200);
            // Counts from 1 for each stop; the second picture of a stop gets the suffix "_2".
            const int n = ++(*seen)[sighting.stop];
            const QString file =
                prefix + "_" + file_name_of(sighting.stop) + (n > 1 ? QString("_%1").arg(n) : QString()) + ".png";
            QScreen* screen = sighting.widget->screen();
            const bool ok = screen && screen->grabWindow(0).save(file, "PNG");
            const QRect frame = sighting.widget->frameGeometry();
            std::fprintf(stderr, "%s %s (%s %dx%d at %d,%d)\n", ok ? "screenshot written:" : "screenshot failed:",
                         file.toLocal8Bit().constData(), sighting.modal ? "dialog" : "window", frame.width(),
                         frame.height(), frame.x(), frame.y());
          });
          // Installed before the tour starts, so a stop's dialogs come to the callback and do not
          // wait for a user.
          window.context.set_dialogs(dialogs);
          take_tour(window, *dialogs, dialog_tour(window), dialogs->look());
          window.window.close();
        });
      },
      Qt::SingleShotConnection);
}

}  // namespace vemora::inspector::testing
