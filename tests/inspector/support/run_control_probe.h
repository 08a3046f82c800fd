// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>
#include <QStringList>

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// Hidden start options for timed scripts and process tests: fill the input
// from a file, run at once, close the window during the run, and report how
// the window kept up.
struct RunProbeRequest {
  QString input_file;
  bool run = false;
  int close_after_ms = 0;
  bool quit_after_run = false;
  bool report = false;
  QString shot_running;   // a picture of the window 1.5 s into the run
  QString shot_finished;  // and once the table is shown; then it closes
  QString shot_timeline;  // the timeline window of the finished run
  // "feature=file": after the run, each feature in turn, and a picture of the
  // window (or box) it opened; then the window closes.
  QStringList shot_features;
  // The finished picture shows the table scrolled to its last columns.
  bool table_scrolled_right = false;
};

void start_run_probe(const WindowParts& window, const RunProbeRequest& request);

}  // namespace vemora::inspector::testing
