/*
 * Measures the time to the window's first paint and saves a picture of the window once its layout
 * is restored. The probe watches events of the whole application until it has seen one paint in
 * that window, then removes itself. The screenshot is taken once, after the requested language and
 * panel are set, and closes the window afterwards.
 */
#include "inspector/screenshot.h"

#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "inspector/vemora_gui.h"

namespace vemora::inspector {

StartupProbe::StartupProbe(VemoraGui* window, const QElapsedTimer& since_start, bool report)
    : QObject(window), window_(window), since_start_(since_start), report_(report) {
  qApp->installEventFilter(this);
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event) {
  if (!done_ && event->type() == QEvent::Paint) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Child widgets get paint events of their own, so the window they belong to is compared.
    if (widget && widget->window() == window_) {
      done_ = true;
      const qint64 ms = since_start_.elapsed();
      window_->_log(QString("first paint after %1 ms").arg(ms));
      if (report_) std::fprintf(stderr, "first paint after %lld ms\n", static_cast<long long>(ms));
      qApp->removeEventFilter(this);
    }
  }
  return QObject::eventFilter(watched, event);
}

void take_screenshot_when_ready(VemoraGui& window, const ScreenshotRequest& request) {
  QObject::connect(&window, &VemoraGui::layout_restored, &window, [&window, request] {
    if (!request.language.isEmpty()) window._set_ui_language(request.language, true, false);
    if (!request.maximize_panel.isEmpty()) window._toggle_maximize_floating_window(request.maximize_panel);
    // The wait lets the changes above be laid out before the picture is taken.
    QTimer::singleShot(300, &window, [&window, request] {
      const bool ok = window.grab().save(request.file, "PNG");
      std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:",
                   request.file.toLocal8Bit().constData());
      window.close();
    });
  }, Qt::SingleShotConnection);
}

}  // namespace vemora::inspector
