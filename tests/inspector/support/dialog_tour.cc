// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/dialog_tour.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/settings.h"
#include "inspector/help/help_windows.h"
#include "inspector/loading/file_load.h"
#include "inspector/loading/object_download.h"
#include "inspector/menu/main_menu.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/reports/reports.h"
#include "inspector/reports/reports_folder.h"
#include "inspector/settings/settings_commands.h"
#include "inspector/stations/station_views.h"
#include "inspector/table/result_table.h"
#include "inspector/timeline/timeline_window.h"
#include "inspector/update/update_check.h"
#include "inspector/window_parts.h"

namespace vemora::inspector::testing {
namespace {

// Opens the window's dialogs one after another and hands each to a callback that looks at it.
// dialog_tour() builds a list of named actions without running them, and take_tour() runs them in
// order. Modal dialogs arrive through InspectingDialogs::run(), which shows, looks and rejects;
// other windows are found by comparing the visible ones before and after a stop.
// refuse_default_programs() belongs before the tour, so that a stop that opens a URL gets a
// refusal text and starts no program.
class RefusingProgram : public DefaultProgram {
 public:
  QString open(const QUrl& url) override { return "no program here opens " + url.toString(); }
};

// A box of the window that needs data or a network to appear, with its own
// texts: the kind, the title's section and key, the text's section and key
// and what fills its placeholders.
struct BoxText {
  // "question", "question3" or "warning"; show_box() treats anything else as an error box.
  const char* kind;
  const char* title_section;
  const char* title_key;
  const char* text_section;
  const char* text_key;
  std::map<QString, QString> values;
};

const std::vector<BoxText>& boxes_needing_data() {
  // Static, because the stops from dialog_tour() keep references to these entries and run after
  // that function has returned.
  static const std::vector<BoxText> boxes{
      {"question", "input", "abort_run_title", "input", "abort_run_text", {}},
      {"question3", "input", "mpec_load_title", "input", "mpec_load_text", {}},
      {"question", "input", "one_object_title", "input", "one_object_text", {{"object", "K24P05T"}}},
      {"error", "input", "download_error_title", "input", "download_timeout", {{"source", "Download"}}},
      {"warning", "dialogs", "unknown_object_title", "dialogs", "unknown_object_text", {{"identifier", "2099 ZZ999"}}},
      {"error", "input", "no_data_found_title", "input", "no_neocp_observations", {{"object", "P21Abcd"}}},
      {"question", "mpec", "append_question_title", "mpec", "append_question_text", {{"object", "2024 PT5"}}},
      {"question3", "mpec", "duplicates_title", "mpec", "duplicates_text", {{"count", "12"}}},
      {"question", "mpec", "open_duplicate_report_title", "mpec", "open_duplicate_report_text", {{"count", "12"}}},
      {"warning", "run", "future_title", "run", "future_text",
       {{"path", "/home/observer/observations/2024/night-of-2024-08-07/NEOs.jl_2024PT5.txt"}}},
      {"question", "dialogs", "cache_delete_title", "dialogs", "cache_delete_confirm",
       {{"path", "/home/observer/.wamo/cache/wamo_response_cache_with_a_rather_long_name.sqlite3"}}},
      {"error", "dialogs", "cache_delete_title", "dialogs", "cache_delete_blocked",
       {{"reason", "the cache lies on a network drive, where SQLite cannot lock the file safely"}}},
  };
  return boxes;
}

// Looks the texts up when the box is shown, so it appears in the language set at that moment. The
// answer to a question is dropped, as no action hangs on it here.
void show_box(const WindowParts& window, const BoxText& box) {
  InspectorContext& context = window.context;
  Dialogs& dialogs = context.dialogs();
  const QString title = context._t(box.title_section, box.title_key);
  const QString text = context.text(box.text_section, box.text_key, box.values);
  const QString kind = box.kind;
  if (kind == "question") {
    dialogs.ask_yes_no(&window.window, title, text);
  } else if (kind == "question3") {
    dialogs.ask_yes_no_cancel(&window.window, title, text);
  } else if (kind == "warning") {
    dialogs.warning(&window.window, title, text);
  } else {
    dialogs.error(&window.window, title, text);
  }
}

bool is_window_of_its_own(QWidget* widget, const QWidget& main_window) {
  if (widget == &main_window || !widget->isVisible() || !widget->isWindow()) return false;
  // The pointer rests somewhere on the window; its tooltip is no window a stop opened.
  if ((widget->windowFlags() & Qt::WindowType_Mask) == Qt::ToolTip) return false;
  // An open menu is a top-level widget too, but not a window to look at.
  return !qobject_cast<QMenu*>(widget);
}

}  // namespace

// Shows the dialog without exec(), so no modal loop waits for input. The caller gets Rejected
// whatever the dialog holds and so follows its cancel path.
int InspectingDialogs::run(QDialog& dialog) {
  dialog.show();
  // A dialog that is not on screen within 5 seconds is rejected without a look.
  if (QTest::qWaitForWindowExposed(&dialog, 5000)) {
    QCoreApplication::processEvents();
    look_({stop_, &dialog, true});
  }
  dialog.reject();
  return QDialog::Rejected;
}

std::vector<QWidget*> visible_windows(const QWidget& main_window) {
  std::vector<QWidget*> out;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (is_window_of_its_own(widget, main_window)) out.push_back(widget);
  return out;
}

void refuse_default_programs(const WindowParts& window) {
  // One instance is shared by all five owners, which works because it keeps no state.
  auto refusing = std::make_shared<RefusingProgram>();
  window.reports.reports_folder().set_default_program(refusing);
  window.stations.set_default_program(refusing);
  window.mpec.set_default_program(refusing);
  window.help.set_default_program(refusing);
  window.update_check.set_default_program(refusing);
}

std::vector<TourStop> dialog_tour(const WindowParts& window) {
  std::vector<TourStop> stops;
  for (QMenu* menu : window.menu.menus()) {
    for (QAction* action : menu->actions()) {
      // The enabled state counts at the time the list is built, not when the stop runs. The exit
      // entry is left out so that the window lasts to the end of the tour.
      if (action->isSeparator() || !action->isEnabled() || action->objectName() == "exit") continue;
      // An earlier stop may cause a menu to drop its actions; the pointer then turns null and this
      // stop does nothing.
      QPointer<QAction> entry(action);
      stops.push_back({menu->objectName() + "." + action->objectName(), [entry] {
                         if (entry) entry->trigger();
                       }});
    }
  }
  stops.push_back({"control_bar.number_download", [&window] { window.object_download._download_object_data(); }});
  stops.push_back({"control_bar.file_browse", [&window] { window.file_load._browse_file(); }});
  stops.push_back({"control_bar.file_load", [&window] { window.file_load._load_file(); }});
  stops.push_back({"table.save_csv", [&window] { window.table._save_table(); }});
  stops.push_back({"table.save_csv_dialog",
                   [&window] { window.table.save_file_name(&window.window, "wamo_results_table.csv"); }});
  for (const char* format : {"png", "svg"}) {
    stops.push_back({QString("timeline.save_%1").arg(format), [&window, format] {
                       // The window is shown first, as its view is used right after.
                       window.timeline.show_window();
                       TimelineView* view = window.timeline.view();
                       (QString(format) == "png" ? view->save_png_action() : view->save_svg_action())->trigger();
                     }});
  }
  stops.push_back({"settings.startup_warning", [&window] {
                     // The warning needs a delay other than zero. The dialog has been rejected by
                     // the time the call returns, so the setting goes back to 0.0 before the next
                     // stop.
                     window.context.settings().max_submission_delay_years = 2.5;
                     window.settings_commands._warn_nonzero_submission_delay_if_needed();
                     window.context.settings().max_submission_delay_years = 0.0;
                   }});
  stops.push_back({"update.required", [&window] { window.update_check._show_update_required_dialog(); }});
  for (const BoxText& box : boxes_needing_data()) {
    stops.push_back({QString("box.%1").arg(box.text_key), [&window, &box] { show_box(window, box); }});
  }
  stops.push_back({"long.warning_list", [&window] {
                     QStringList warnings;
                     // 300 lines make a text far taller than a screen, to show how the box copes
                     // with it.
                     for (int i = 1; i <= 300; ++i)
                       warnings << QString("Row %1: no obs80 line for this ADES row (missing obsTime)").arg(i);
                     window.context.dialogs().warning(&window.window, window.context._t("input", "ades_warning_title"),
                                                      warnings.join("\n"));
                   }});
  stops.push_back({"long.path", [&window] {
                     QString path = "/home/observer";
                     // The 24 folders bring the path to 676 characters without a blank, so there
                     // is no word break at which the box could wrap it.
                     for (int i = 0; i < 24; ++i) path += QString("/folder_%1_without_any_blank").arg(i);
                     window.context.dialogs().error(&window.window, window.context._t("input", "file_unreadable_title"),
                                                    path + "/obs.txt: No such file or directory");
                   }});
  return stops;
}

void take_tour(const WindowParts& window, InspectingDialogs& dialogs, const std::vector<TourStop>& stops,
               const Look& look) {
  for (const TourStop& stop : stops) {
    // Windows already open before the stop are remembered, so they are not taken for its result. A
    // hidden window that the stop shows again counts as new.
    const std::vector<QWidget*> before = visible_windows(window.window);
    // Has to come before go(), because run() reads the name while the stop is still under way.
    dialogs.set_stop(stop.name);
    stop.go();
    // Lets windows appear that the stop opened through a queued call.
    QCoreApplication::processEvents();
    for (QWidget* widget : visible_windows(window.window)) {
      if (std::find(before.begin(), before.end(), widget) != before.end()) continue;
      if (!QTest::qWaitForWindowExposed(widget, 5000)) continue;
      QCoreApplication::processEvents();
      look({stop.name, widget, false});
      // Closed at once, so that a later stop opening the same window finds it new again.
      widget->close();
    }
    // Lets the closing finish before the next stop takes its list of open windows.
    QCoreApplication::processEvents();
  }
}

}  // namespace vemora::inspector::testing
