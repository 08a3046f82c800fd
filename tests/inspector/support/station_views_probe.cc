// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/station_views_probe.h"

#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QMainWindow>
#include <QTimer>
#include <QTreeView>

#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/run/run_control.h"
#include "inspector/stations/station_views.h"
#include "inspector/table/result_table.h"
#include "inspector/window_parts.h"

namespace vemora::inspector::testing {
namespace {

// The script renders the page itself; nothing is to start a browser meanwhile.
class OpenNothing : public DefaultProgram {
 public:
  QString open(const QUrl&) override { return {}; }
};

}  // namespace

void shoot_station_views_after_run(const WindowParts& window, const QString& file) {
  // The lambdas hold `window` by reference, so the caller's WindowParts must outlive the run and
  // both timers. `file` is copied, because the reference parameter may be gone by then. With the
  // window as context object, destroying it drops the connection and any pending timer.
  QObject::connect(&window.run, &RunControl::run_finished, &window.window, [&window, file] {
    QTimer::singleShot(800, &window.window, [&window, file] {
      QTreeView* view = window.table.view();
      ResultTableModel& model = window.table.model();
      // Without a rendered row there is no cell to rest on; the picture, the page and the closing
      // still follow.
      if (model.rendered() > 0) {
        const QModelIndex index = model.index(0, table_column_index("station"));
        // Scroll first: visualRect gives the cell's place in the viewport as it is scrolled at
        // that moment.
        view->scrollTo(index);
        const QPoint pos = view->visualRect(index).center();
        QMouseEvent move(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
      }
      // The popup is a window of its own, so the picture is of the screen.
      QTimer::singleShot(400, &window.window, [&window, file] {
        if (QScreen* screen = window.window.screen()) screen->grabWindow(0).save(file, "PNG");
        // Replaced before the feature runs, so that the request to open the finished page ends in
        // OpenNothing.
        window.stations.set_default_program(std::make_shared<OpenNothing>());
        window.context.run_feature("stations_missing_longitude");
        window.window.close();
      });
    });
  });
}

}  // namespace vemora::inspector::testing
