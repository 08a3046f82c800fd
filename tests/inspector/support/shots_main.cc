// SPDX-License-Identifier: BSD-3-Clause
// The inspector window driven for the screenshot script, the window bench
// and the process tests: the shipped window with the options that take
// pictures, load and run on their own, close after a while and report how
// the window kept up.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMessageBox>

#include <memory>

#include "base/time.h"
#include "engine/cache/answer_freshness.h"
#include "inspector/core/context/app_info.h"
#include "inspector/core/context/single_instance_lock.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/support/dialog_shots.h"
#include "tests/inspector/support/help_screenshot.h"
#include "tests/inspector/support/menu_screenshot.h"
#include "tests/inspector/support/mpec_context_probe.h"
#include "tests/inspector/support/run_control_probe.h"
#include "tests/inspector/support/screenshot.h"
#include "tests/inspector/support/station_views_probe.h"

using vemora::inspector::SingleInstanceLock;
using vemora::inspector::VemoraGui;
namespace testing = vemora::inspector::testing;

// Parses the options, optionally pins the clock, takes the single-instance lock, then builds and
// shows the window and hands its parts to the probes that were asked for. The probes mostly just
// register signal handlers and timers; their work happens inside exec(), which ends once the
// window is closed. Several options are read by more than one probe, and some count only together
// with the option that starts their probe.
int main(int argc, char** argv) {
  QElapsedTimer since_start;
  // Started before QApplication is built, so the first-paint time includes Qt's own start-up.
  since_start.start();
  QApplication app(argc, argv);
  QApplication::setApplicationName("vemora_gui");

  QCommandLineParser parser;
  // A value name as third argument makes an option take a value; those declared with a name alone
  // are plain switches.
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
  QCommandLineOption help_shot("help-shot", "", "file");
  QCommandLineOption help_search("help-search", "", "text");
  QCommandLineOption shot_station_views("shot-station-views", "", "file");
  QCommandLineOption download("download", "", "value");
  QCommandLineOption shot_mpec_info("shot-mpec-info", "", "file");
  QCommandLineOption shot_feature("shot-feature", "", "feature=file");
  QCommandLineOption dialog_shots("dialog-shots", "", "prefix");
  QCommandLineOption font_size("font-size", "", "points");
  QCommandLineOption table_right("table-scrolled-right");
  parser.addOptions({screenshot, lang, maximize, startup_report, load_file, progress_screenshot, box_screenshot,
                     input_file, run, close_after, quit_after_run, run_report, shot_running, shot_finished,
                     shot_timeline, menu_screenshots, help_shot, help_search, shot_station_views, download,
                     shot_mpec_info, shot_feature, dialog_shots, font_size, table_right});
  // Unknown options end the process here, before the lock is taken or a window is built.
  parser.process(app);

  // VEMORA_NOW (2025-11-14T08:00:00Z) stands for "now", as for the command
  // line: pictures of what changed between two runs are taken on the days of
  // the demo's observations.
  std::unique_ptr<vemora::ScopedClockOverride> pinned_clock;
  // An unset or empty variable, or a text that can't be parsed, leaves the real clock running. The
  // override is declared outside the window's scope, so it outlasts the window.
  if (const QByteArray now = qgetenv("VEMORA_NOW"); !now.isEmpty()) {
    if (const auto at = vemora::parse_cache_time(now.toStdString()))
      pinned_clock = std::make_unique<vemora::ScopedClockOverride>([t = *at] { return t; });
  }

  SingleInstanceLock lock;
  // Taken before the window exists, so a second instance shows just the notice and leaves with
  // exit code 0.
  if (!lock.acquire(vemora::inspector::default_lock_file())) {
    QMessageBox::information(nullptr, vemora::inspector::ALREADY_RUNNING_TITLE,
                             vemora::inspector::already_running_text());
    return 0;
  }
  int rc = 0;
  {
    // The inner scope destroys the window before the lock is released, so another instance can't
    // get the lock while this one is still shutting down.
    VemoraGui gui;
    const vemora::inspector::WindowParts& window = gui.parts();
    // Built before show(), so the first paint can't slip past it. It is a child of the window but
    // lives on the stack; being declared after gui, it is destroyed first and removes itself from
    // its parent, which therefore never deletes it.
    testing::StartupProbe probe(window, since_start, parser.isSet(startup_report));
    gui.show();
    if (parser.isSet(screenshot)) {
      // The braces fill ScreenshotRequest by position, so the order must match its fields. Options
      // not given yield empty strings, which the request treats as not asked for.
      testing::take_screenshot_when_ready(
          window, {parser.value(screenshot), parser.value(lang), parser.value(maximize), parser.value(load_file),
                   parser.value(progress_screenshot), parser.value(box_screenshot)});
    }
    if (parser.isSet(dialog_shots)) {
      // Without a font size 20 is passed; a given size of 14 passes 14, and a text that is no
      // number passes 0.
      testing::take_dialog_shots_when_ready(window, parser.value(dialog_shots), parser.value(lang),
                                            parser.isSet(font_size) ? parser.value(font_size).toInt() : 20);
    }
    if (parser.isSet(menu_screenshots)) testing::take_menu_screenshots_when_ready(window, parser.value(menu_screenshots));
    if (parser.isSet(help_shot))
      testing::take_help_screenshot_when_ready(window, parser.value(help_search), parser.value(help_shot));
    if (parser.isSet(shot_station_views)) testing::shoot_station_views_after_run(window, parser.value(shot_station_views));
    // An input file without the run switch fills the input but starts no query. The report, close
    // and picture options in this call have no effect unless one of these two is set.
    if (parser.isSet(input_file) || parser.isSet(run)) {
      // A missing close delay converts to 0, which the probe takes as no timed close. The feature
      // option may be repeated; values() keeps its entries in the order given.
      testing::start_run_probe(window, {parser.value(input_file), parser.isSet(run), parser.value(close_after).toInt(),
                                        parser.isSet(quit_after_run), parser.isSet(run_report),
                                        parser.value(shot_running), parser.value(shot_finished),
                                        parser.value(shot_timeline), parser.values(shot_feature),
                                        parser.isSet(table_right)});
    }
    if (parser.isSet(download)) {
      // The finished-run picture option is shared with the run probe above, so one name serves
      // both kinds of run.
      testing::start_mpec_probe(window,
                                {parser.value(download), parser.value(shot_finished), parser.value(shot_mpec_info)});
    }
    rc = QApplication::exec();
  }
  lock.release();
  return rc;
}
