// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QMainWindow>
#include <QWidget>

#include "inspector/context/inspector_context.h"
#include "inspector/input/input_panel.h"
#include "inspector/input/load_progress_window.h"
#include "inspector/loading/file_load.h"
#include "inspector/shell/window_shell.h"
#include "inspector/window_parts.h"
#include "inspector/workspace/workspace.h"

namespace vemora::inspector::testing {

// Two independent tools share the window here. StartupProbe listens to the application's events
// until the main window first paints, then reports the elapsed time. The screenshot path waits for
// layout_restored, applies language and panel, and then either pictures the window directly or
// loads a file, measures the load and pictures the result. A polling timer can run beside it to
// catch a modal box. Each path closes the window when its picture is done, and the steps are
// joined by timers so that the event loop can paint between them.
StartupProbe::StartupProbe(const WindowParts& window, const QElapsedTimer& since_start, bool report)
    : QObject(&window.window), window_(window), since_start_(since_start), report_(report) {
  // A filter on the application object sees the events of the widgets below the window as well;
  // one on the window alone would miss its children.
  qApp->installEventFilter(this);
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event) {
  if (!done_ && event->type() == QEvent::Paint) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs and popups are windows of their own, so their paints don't count as the window's
    // first.
    if (widget && widget->window() == &window_.window) {
      done_ = true;
      const qint64 ms = since_start_.elapsed();
      window_.context._log(QString("first paint after %1 ms").arg(ms));
      if (report_) std::fprintf(stderr, "first paint after %lld ms\n", static_cast<long long>(ms));
      qApp->removeEventFilter(this);
    }
  }
  // The base class returns false, so the observed paint still reaches its widget.
  return QObject::eventFilter(watched, event);
}

namespace {

void save_window(const WindowParts& window, const QString& file) {
  const bool ok = window.window.grab().save(file, "PNG");
  std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:", file.toLocal8Bit().constData());
}

// The whole screen, so windows of their own (progress, message boxes) show too.
void save_screen(const QString& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool ok = screen && screen->grabWindow(0).save(file, "PNG");
  std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:", file.toLocal8Bit().constData());
}

// Loads the file as the Load button does and measures the time from Load to
// the last chunk shown and the longest gap between two turns of the event loop.
void load_and_measure(const WindowParts& window, const ScreenshotRequest& request) {
  // Shared by the handlers below through a shared_ptr, because they run after this function has
  // returned.
  struct Measure {
    QElapsedTimer clock;
    qint64 longest_gap = 0;
    qint64 last_tick = 0;
    bool progress_shot = false;
  };
  auto measure = std::make_shared<Measure>();
  // With no progress picture wanted, the flag starts as already taken and the chunk handler
  // returns at once.
  measure->progress_shot = request.progress_file.isEmpty();
  auto* ticker = new QTimer(&window.window);
  ticker->setInterval(1);
  QObject::connect(ticker, &QTimer::timeout, &window.window, [measure] {
    const qint64 now = measure->clock.elapsed();
    // A tick that comes late shows how long the loop was busy: ticks at 5, 6 and 48 ms give gaps
    // of 5, 1 and 42, so 42 is kept.
    measure->longest_gap = std::max(measure->longest_gap, now - measure->last_tick);
    measure->last_tick = now;
  });
  InputPanel& input = window.input;
  QObject::connect(&input, &InputPanel::chunk_inserted, &window.window, [&input, request, measure](int, int) {
    // While no progress window exists the flag stays unset, so the next chunk tries again.
    if (measure->progress_shot || !input.progress_window()) return;
    measure->progress_shot = true;
    // Once the window has been mapped and painted; the fill goes on meanwhile.
    QTimer::singleShot(150, &input, [request] { save_screen(request.progress_file); });
  });
  QObject::connect(
      &input, &InputPanel::fill_finished, &window.window,
      [&window, request, measure, ticker](int lines) {
        ticker->stop();
        std::fprintf(stderr, "input load: lines=%d load_ms=%lld longest_event_gap_ms=%lld\n", lines,
                     static_cast<long long>(measure->clock.elapsed()), static_cast<long long>(measure->longest_gap));
        QTimer::singleShot(600, &window.window, [&window, request] {
          save_window(window, request.file);
          window.window.close();
        });
      },
      Qt::SingleShotConnection);
  input.set_file_text(request.load_file);
  // The clock has to run before the first tick reads it, and both start before the load so that
  // its opening work is counted. The handlers are connected by then, so no early chunk is missed.
  measure->clock.start();
  ticker->start();
  window.file_load._load_file();
}

void watch_for_message_box(const WindowParts& window, const QString& file) {
  auto* poll = new QTimer(&window.window);
  poll->setInterval(100);
  // Polling still works while a box blocks its caller, because a modal box's own event loop keeps
  // delivering timer events.
  QObject::connect(poll, &QTimer::timeout, &window.window, [&window, file, poll] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    // Stopped before the delayed shot; otherwise the next polls would find the same box and
    // schedule more shots.
    poll->stop();
    QTimer::singleShot(300, &window.window, [&window, file, box] {
      save_screen(file);
      box->close();
      window.window.close();
    });
  });
  poll->start();
}

}  // namespace

void take_screenshot_when_ready(const WindowParts& window, const ScreenshotRequest& request) {
  QObject::connect(&window.context, &InspectorContext::layout_restored, &window.window, [&window, request] {
    if (!request.language.isEmpty()) window.shell._set_ui_language(request.language, false);
    if (!request.maximize_panel.isEmpty()) window.workspace._toggle_maximize_floating_window(request.maximize_panel);
    // Set up before the load, so a box raised during loading is caught too.
    if (!request.box_file.isEmpty()) watch_for_message_box(window, request.box_file);
    // The load path takes over the picture and the close, hence the return; otherwise the window
    // would be closed while the file is still filling in.
    if (!request.load_file.isEmpty()) {
      QTimer::singleShot(300, &window.window, [&window, request] { load_and_measure(window, request); });
      return;
    }
    QTimer::singleShot(300, &window.window, [&window, request] {
      save_window(window, request.file);
      // A box still to come (from a run the probe starts) closes the window itself.
      if (request.box_file.isEmpty()) window.window.close();
    });
  }, Qt::SingleShotConnection);
}

}  // namespace vemora::inspector::testing
