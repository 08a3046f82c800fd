// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// Measures process start to the first painted widget of the window and
// writes it to the log (and to stderr when asked), then stops listening.
class StartupProbe : public QObject {
  Q_OBJECT

 public:
  StartupProbe(const WindowParts& window, const QElapsedTimer& since_start, bool report);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const WindowParts& window_;
  QElapsedTimer since_start_;
  bool report_;
  bool done_ = false;
};

struct ScreenshotRequest {
  QString file;
  QString language;
  QString maximize_panel;
  // Loaded through the file field before the shot; its timing goes to stderr.
  QString load_file;
  // The screen while the load's progress window shows.
  QString progress_file;
  // The screen while the first message box shows; the box is then closed.
  QString box_file;
};

// Once the layout restore has finished: switch the language and maximise a
// panel if asked, load a file if asked, save a PNG of the window and close it.
void take_screenshot_when_ready(const WindowParts& window, const ScreenshotRequest& request);

}  // namespace vemora::inspector::testing
