
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMessageBox>

#include "inspector/core/app_info.h"
#include "inspector/core/single_instance_lock.h"
#include "inspector/screenshot.h"
#include "inspector/vemora_gui.h"

using vemora::inspector::SingleInstanceLock;
using vemora::inspector::VemoraGui;

int main(int argc, char** argv) {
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
  parser.addOptions({screenshot, lang, maximize, startup_report, load_file, progress_screenshot, box_screenshot});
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
    rc = QApplication::exec();
  }
  lock.release();
  return rc;
}

