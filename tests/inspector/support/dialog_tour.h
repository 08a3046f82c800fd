// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "inspector/context/dialogs.h"

class QDialog;
class QWidget;

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// What the tour meets: a dialog the window shows modally (then cancelled)
// or a window a stop leaves open (then closed).
struct Sighting {
  QString stop;
  QWidget* widget = nullptr;
  bool modal = false;
};
using Look = std::function<void(const Sighting&)>;

// The window's own dialogs, shown on screen as the user would see them but
// handed to `look` instead of waiting for a click; each is then closed as
// cancelled, so the tour changes nothing (no value stored, no file deleted).
class InspectingDialogs : public Dialogs {
 public:
  explicit InspectingDialogs(Look look) : look_(std::move(look)) {}
  void set_stop(const QString& stop) { stop_ = stop; }
  const Look& look() const { return look_; }

 protected:
  int run(QDialog& dialog) override;

 private:
  Look look_;
  QString stop_;
};

// One way of the window to a box, an input dialog, a file dialog or a
// window of its own.
struct TourStop {
  QString name;
  std::function<void()> go;
};

// Every such way a user reaches without data: each entry of the menu bar
// (Exit aside) as it stands in the current language, the buttons of the
// control bar and the table, the timeline's save entries, the start-up
// warning and the update box; then the boxes that need data or a network,
// shown with their own texts; and the longest texts a box may carry (a
// warning list of hundreds of lines, a path without a break).
std::vector<TourStop> dialog_tour(const WindowParts& window);

// Goes to every stop; windows a stop leaves open go to `look` and are closed.
void take_tour(const WindowParts& window, InspectingDialogs& dialogs, const std::vector<TourStop>& stops,
               const Look& look);

// The dialogs, windows and tooltip popups the window shows right now.
std::vector<QWidget*> visible_windows(const QWidget& main_window);

// The window's default programs all answer that nothing could be opened,
// so the tour sees the boxes that say so and starts no program.
void refuse_default_programs(const WindowParts& window);

}  // namespace vemora::inspector::testing
