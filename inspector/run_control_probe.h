#pragma once

#include <QString>

namespace vemora::inspector {

class VemoraGui;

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
  QString download;       // an object downloaded as the Download button does; its run follows
};

void start_run_probe(VemoraGui& window, const RunProbeRequest& request);

}  // namespace vemora::inspector
