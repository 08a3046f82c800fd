// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/mpec_context_probe.h"

#include <cstdio>
#include <memory>

#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include "inspector/context/inspector_context.h"
#include "inspector/input/input_panel.h"
#include "inspector/input/object_download.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/run/run_control.h"
#include "inspector/vemora_gui.h"

namespace vemora::inspector {
namespace {

// A null widget ends the test before grab() is called, so a window that never opened is reported
// on stderr as a failed screenshot.
void save(QWidget* widget, const QString& file) {
  const bool ok = widget && widget->grab().save(file, "PNG");
  std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:", file.toLocal8Bit().constData());
}

// Connects to run_finished before it starts the download, so that even a run that ends at once is
// noticed. The connection is single-shot: later runs take no more pictures. The request is copied
// into the callbacks because they run after the caller's reference may be gone.
void begin(VemoraGui& window, const MpecProbeRequest& request) {
  QObject::connect(
      &window.run_control(), &RunControl::run_finished, &window,
      [&window, request] {
        QTimer::singleShot(800, &window, [&window, request] {
          if (!request.shot_finished.isEmpty()) save(&window, request.shot_finished);
          // Without a file for the info window, the probe ends here by closing the main window.
          if (request.shot_info.isEmpty()) {
            window.close();
            return;
          }
          window.context().run_feature("mpec_info");
          QTimer::singleShot(500, &window, [&window, request] {
            // The info window is asked for only now, half a second after the feature ran, so it
            // has had time to open and paint.
            save(window.mpec_context().info_window(), request.shot_info);
            window.close();
          });
        });
      },
      Qt::SingleShotConnection);
  window.input_panel().number_entry()->setEditText(request.download);
  window.object_download()._download_object_data();
}

}  // namespace

// While the layout is being restored, the start waits for layout_restored; otherwise it needs only
// the short delay.
void start_mpec_probe(VemoraGui& window, const MpecProbeRequest& request) {
  if (!window.layout_restoring()) {
    QTimer::singleShot(300, &window, [&window, request] { begin(window, request); });
    return;
  }
  QObject::connect(
      &window, &VemoraGui::layout_restored, &window,
      [&window, request] { QTimer::singleShot(300, &window, [&window, request] { begin(window, request); }); },
      Qt::SingleShotConnection);
}

}  // namespace vemora::inspector
