// SPDX-License-Identifier: BSD-3-Clause
#include <cstdlib>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMessageBox>

#include "inspector/answer_before_window.h"
#include "inspector/core/app_info.h"
#include "inspector/core/single_instance_lock.h"
#include "inspector/help_screenshot.h"
#include "inspector/mpec_context_probe.h"
#include "inspector/run_control.h"
#include "inspector/run_control_probe.h"
#include "inspector/menu_screenshot.h"
#include "inspector/screenshot.h"
#include "inspector/station_views_probe.h"
#include "inspector/vemora_gui.h"

using vemora::inspector::SingleInstanceLock;
using vemora::inspector::VemoraGui;

int main(int argc, char** argv) {
  if (const auto status = vemora::inspector::answer_before_window(argc, argv)) return *status;
  QElapsedTimer since_start;
  since_start.start();
  QApplication app(argc, argv);
  QApplication::setApplicationName("vemora_gui");

  // Hidden options for the screenshot script and start-up measurements.
  QCommandLineParser parser;
  QCommandLineOption screenshot("screenshot", "", "file");
  QCommandLineOption lang("lang", "", "code");
  QCommandLineOption maximize("maximize", "", "panel");
  QCommandLineOption startup_report("startup-report");
  QCommandLineOption load_file("load-file", "", "path");
  QCommandLineOption progress_screenshot("progress-screenshot", "", "file");
  QCommandLineOption box_screenshot("box-screenshot", "", "file");
  QCommandLineOption input_file("input-file", "", "file");
  QCommandLineOption run("run");
  QCommandLineOption close_after("close-after-ms", "", "ms");
  QCommandLineOption quit_after_run("quit-after-run");
  QCommandLineOption run_report("run-report");
  QCommandLineOption shot_running("shot-running", "", "file");
  QCommandLineOption shot_finished("shot-finished", "", "file");
  QCommandLineOption shot_timeline("shot-timeline", "", "file");
  QCommandLineOption menu_screenshots("menu-screenshots", "", "prefix");
  parser.addOptions({screenshot, lang, maximize, startup_report, load_file, progress_screenshot, box_screenshot,
                     input_file, run, close_after, quit_after_run, run_report, shot_running, shot_finished,
                     shot_timeline});
  parser.addOption(menu_screenshots);
  QCommandLineOption help_shot("help-shot", "", "file");
  QCommandLineOption help_search("help-search", "", "text");
  parser.addOptions({help_shot, help_search});
  QCommandLineOption shot_station_views("shot-station-views", "", "file");
  parser.addOption(shot_station_views);
  QCommandLineOption download("download", "", "value");
  QCommandLineOption shot_mpec_info("shot-mpec-info", "", "file");
  parser.addOptions({download, shot_mpec_info});
  QCommandLineOption shot_feature("shot-feature", "", "feature=file");
  parser.addOption(shot_feature);
  parser.process(app);

  SingleInstanceLock lock;
  if (!lock.acquire(vemora::inspector::default_lock_file())) {
    QMessageBox::information(nullptr, vemora::inspector::ALREADY_RUNNING_TITLE,
                             QString::fromUtf8(vemora::inspector::ALREADY_RUNNING_TEXT));
    return 0;
  }

  int rc = 0;
  {
    VemoraGui window;
    vemora::inspector::StartupProbe probe(&window, since_start, parser.isSet(startup_report));
    window.show();
    if (parser.isSet(screenshot)) {
      vemora::inspector::ScreenshotRequest request{parser.value(screenshot),          parser.value(lang),
                                                   parser.value(maximize),            parser.value(load_file),
                                                   parser.value(progress_screenshot), parser.value(box_screenshot)};
      vemora::inspector::take_screenshot_when_ready(window, request);
    }
    if (parser.isSet(menu_screenshots))
      vemora::inspector::take_menu_screenshots_when_ready(window, parser.value(menu_screenshots));
    if (parser.isSet(help_shot))
      vemora::inspector::take_help_screenshot_when_ready(window, parser.value(help_search), parser.value(help_shot));
    if (parser.isSet(shot_station_views))
      vemora::inspector::shoot_station_views_after_run(window, parser.value(shot_station_views));
    if (parser.isSet(input_file) || parser.isSet(run)) {
      vemora::inspector::start_run_probe(
          window, {parser.value(input_file), parser.isSet(run), parser.value(close_after).toInt(),
                   parser.isSet(quit_after_run), parser.isSet(run_report), parser.value(shot_running),
                   parser.value(shot_finished), parser.value(shot_timeline), parser.values(shot_feature)});
    }
    if (parser.isSet(download)) {
      vemora::inspector::start_mpec_probe(
          window, {parser.value(download), parser.value(shot_finished), parser.value(shot_mpec_info)});
    }
    rc = QApplication::exec();
  }
  lock.release();
  // A run's worker still waiting for WAMO owns all it touches, but static
  // destructors would pull the engine's globals from under it.
  if (vemora::inspector::RunControl::abandoned_workers() > 0) std::_Exit(rc);
  return rc;
}

