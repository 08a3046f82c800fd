// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/run_control_probe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QMainWindow>
#include <QTimer>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/input/input_panel.h"
#include "inspector/run/run_control.h"
#include "inspector/settings/settings_commands.h"
#include "inspector/table/result_table.h"
#include "inspector/timeline/timeline_view.h"
#include "inspector/timeline/timeline_window.h"
#include "inspector/window_parts.h"

namespace vemora::inspector::testing {
namespace {

using Clock = std::chrono::steady_clock;

long peak_rss_kb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Measures the longest stretch in which the event loop did not come round.
struct GapWatch {
  QTimer timer;
  Clock::time_point last = Clock::now();
  std::vector<std::pair<Clock::time_point, double>> gaps;  // end of each gap, its length in ms
  GapWatch() {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      gaps.emplace_back(now, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    });
    timer.start();
  }
  double max_between(Clock::time_point from, Clock::time_point to) const {
    double most = 0;
    for (const auto& [end, ms] : gaps)
      if (end > from && end <= to) most = std::max(most, ms);
    return most;
  }
};

void start(const WindowParts& window, const RunProbeRequest& request);

constexpr int TIMELINE_SHOT_WIDTH = 1200;

// The timeline window as tall as its whole picture (as far as the screen
// allows), at the width the command line draws: the picture then shows the
// decisive window and the delays under the overview, not only its top.
void fit_timeline_to_its_picture(const WindowParts& window) {
  QWidget* tool = window.timeline.tool_window();
  const TimelineView* view = window.timeline.view();
  if (!tool || !view || !view->parentWidget()) return;
  const QRect screen = tool->screen() ? tool->screen()->availableGeometry() : QRect(0, 0, 1600, 1000);
  // The frame around the picture: tool bar and scroll area.
  const int frame = tool->height() - view->parentWidget()->height();
  tool->resize(std::min(TIMELINE_SHOT_WIDTH, screen.width()),
               std::min(view->minimumHeight() + frame, screen.height()));
}

// Runs the first "feature=file" of `shots`, pictures the top-level window it
// opened and closes it, then goes on with the rest. The picture is taken by a
// timer set before the feature runs, because a feature may end in a modal box.
void shoot_features(const WindowParts& window, QStringList shots) {
  if (shots.isEmpty()) {
    window.window.close();
    return;
  }
  const QString shot = shots.takeFirst();
  const QString feature = shot.section('=', 0, 0);
  const QString file = shot.section('=', 1);
  const QWidgetList before = QApplication::topLevelWidgets();
  QTimer::singleShot(800, &window.window, [&window, shots, file, before] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || widget == &window.window || before.contains(widget)) continue;
      widget->grab().save(file, "PNG");
      widget->close();
    }
    QTimer::singleShot(200, &window.window, [&window, shots] { shoot_features(window, shots); });
  });
  // A Settings entry (the cache's freshness limit, its information) is a
  // command of its own rather than a feature.
  if (!window.context.run_feature(feature)) window.settings_commands.run_command(feature);
}

void begin(const WindowParts& window, const RunProbeRequest& request) {
  if (!request.input_file.isEmpty()) {
    QFile file(request.input_file);
    if (file.open(QIODevice::ReadOnly)) window.input.text_view()->setPlainText(QString::fromUtf8(file.readAll()));
  }
  // The input text is laid out at its first paint; the run starts after it.
  QTimer::singleShot(500, &window.window, [&window, request] { start(window, request); });
}

void start(const WindowParts& window, const RunProbeRequest& request) {
  auto gaps = std::make_shared<GapWatch>();
  const auto started = Clock::now();
  QObject::connect(&window.run, &RunControl::run_finished, &window.window, [&window, request, gaps, started] {
    // The table counts as shown once the event loop has painted it.
    QTimer::singleShot(0, &window.window, [&window, request, gaps, started] {
      window.table.view()->viewport()->repaint();
      const auto shown = Clock::now();
      if (request.report) {
        auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        const RunControl& run = window.run;
        std::printf("run_probe rows=%zu held=%d engine_ms=%.0f engine_to_table_ms=%.1f max_gap_during_run_ms=%.1f "
                    "max_gap_after_engine_ms=%.1f peak_rss_kb=%ld\n",
                    run.rows() ? run.rows()->size() : 0, window.table.held_count(),
                    ms(run.engine_returned_at() - started), ms(shown - run.engine_returned_at()),
                    gaps->max_between(started, run.engine_returned_at()),
                    gaps->max_between(run.engine_returned_at(), shown), peak_rss_kb());
        std::fflush(stdout);
      }
      if (!request.shot_features.isEmpty()) {
        QTimer::singleShot(800, &window.window, [&window, request] { shoot_features(window, request.shot_features); });
        return;
      }
      if (!request.shot_timeline.isEmpty()) {
        window.timeline.show_window();
        // First the width, at which the view lays its picture out; then the height that picture needs.
        const QSize size = window.timeline.tool_window()->size();
        window.timeline.tool_window()->resize(TIMELINE_SHOT_WIDTH, size.height());
        QTimer::singleShot(300, &window.window, [&window] { fit_timeline_to_its_picture(window); });
      }
      if (!request.shot_finished.isEmpty() || !request.shot_timeline.isEmpty()) {
        if (request.table_scrolled_right) {
          QScrollBar* bar = window.table.view()->horizontalScrollBar();
          bar->setValue(bar->maximum());
        }
        QTimer::singleShot(800, &window.window, [&window, request] {
          if (!request.shot_finished.isEmpty()) window.window.grab().save(request.shot_finished, "PNG");
          if (!request.shot_timeline.isEmpty()) window.timeline.tool_window()->grab().save(request.shot_timeline, "PNG");
          window.window.close();
        });
      } else if (request.quit_after_run) {
        window.window.close();
      }
    });
  });
  if (request.run) window.run._start_query();
  if (!request.shot_running.isEmpty()) {
    QTimer::singleShot(1500, &window.window, [&window, request] { window.window.grab().save(request.shot_running, "PNG"); });
  }
  if (request.close_after_ms > 0) QTimer::singleShot(request.close_after_ms, &window.window, [&window] { window.window.close(); });
}

}  // namespace

void start_run_probe(const WindowParts& window, const RunProbeRequest& request) {
  if (!window.context.layout_restoring()) {
    begin(window, request);
    return;
  }
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = QObject::connect(&window.context, &InspectorContext::layout_restored, &window.window, [&window, request, once] {
    QObject::disconnect(*once);
    begin(window, request);
  });
}

}  // namespace vemora::inspector::testing
