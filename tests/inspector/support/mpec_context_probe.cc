// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/mpec_context_probe.h"

#include <cstdio>
#include <memory>

#include <QComboBox>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include "inspector/context/inspector_context.h"
#include "inspector/input/input_panel.h"
#include "inspector/loading/object_download.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/run/run_control.h"
#include "inspector/window_parts.h"

namespace vemora::inspector::testing {
namespace {

// Drives one download from start to pictures: the value is put in the input field, the download is
// started, and the end of the run triggers the optional window picture, then the optional info
// window picture, then the close. The waits between the steps are timers on the main window, so
// the event loop keeps painting. An empty file name in the request skips its picture.
void save(QWidget* widget, const QString& file) {
  const bool ok = widget && widget->grab().save(file, "PNG");
  std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:", file.toLocal8Bit().constData());
}

void begin(const WindowParts& window, const MpecProbeRequest& request) {
  // Connected before the download starts, so that even a run that ends quickly is noticed;
  // single-shot, so a later run takes no second set of pictures.
  QObject::connect(
      &window.run, &RunControl::run_finished, &window.window,
      [&window, request] {
        QTimer::singleShot(800, &window.window, [&window, request] {
          if (!request.shot_finished.isEmpty()) save(&window.window, request.shot_finished);
          if (request.shot_info.isEmpty()) {
            window.window.close();
            return;
          }
          window.context.run_feature("mpec_info");
          QTimer::singleShot(500, &window.window, [&window, request] {
            // The info window may be null here; save() then reports a failure and the close still
            // follows.
            save(window.mpec.info_window(), request.shot_info);
            window.window.close();
          });
        });
      },
      Qt::SingleShotConnection);
  window.input.set_number_text(request.download);
  window.object_download._download_object_data();
}

}  // namespace

void start_mpec_probe(const WindowParts& window, const MpecProbeRequest& request) {
  // With the layout already restored the signal may not come again, so waiting for it could leave
  // the probe idle.
  if (!window.context.layout_restoring()) {
    QTimer::singleShot(300, &window.window, [&window, request] { begin(window, request); });
    return;
  }
  QObject::connect(
      &window.context, &InspectorContext::layout_restored, &window.window,
      [&window, request] { QTimer::singleShot(300, &window.window, [&window, request] { begin(window, request); }); },
      Qt::SingleShotConnection);
}

}  // namespace vemora::inspector::testing
