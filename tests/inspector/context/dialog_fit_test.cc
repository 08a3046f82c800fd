// SPDX-License-Identifier: BSD-3-Clause
// Runs on the 1366 x 768 offscreen screen (tests/inspector/CMakeLists.txt).
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "inspector/context/fitted_text.h"
#include "inspector/context/message_dialog.h"
#include "inspector/context/screen_fit.h"
#include "inspector/context/value_dialog.h"
#include "inspector/core/settings/settings_texts.h"
#include "inspector/shell/window_shell.h"
#include "tests/inspector/support/dialog_tour.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
using testing::EnvScope;
using testing::InspectingDialogs;
using testing::Sighting;

namespace {

constexpr QSize SMALL_SCREEN{1366, 768};

bool inside_scroll_area(const QWidget* widget, const QWidget* window) {
  for (const QWidget* at = widget->parentWidget(); at && at != window; at = at->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(at)) return true;
  return false;
}

// What keeps the dialog or window from fitting the screen, empty when nothing does.
QString fit_problem(const Sighting& sighting) {
  QWidget* widget = sighting.widget;
  const QRect area = widget->screen()->availableGeometry();
  const QString name = sighting.stop + " (" + widget->metaObject()->className() + ")";
  if (widget->width() + WINDOW_FRAME_ALLOWANCE.width() > area.width() ||
      widget->height() + WINDOW_FRAME_ALLOWANCE.height() > area.height())
    return QString("%1 is %2x%3 with its frame").arg(name).arg(widget->width()).arg(widget->height());
  if (!area.contains(widget->geometry()))
    return QString("%1 lies off the screen at %2,%3").arg(name).arg(widget->x()).arg(widget->y());
  for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(widget) || inside_scroll_area(button, widget)) continue;
    const QRect at(button->mapTo(widget, QPoint(0, 0)), button->size());
    if (!widget->rect().contains(at)) return QString("%1: button \"%2\" is cut").arg(name, button->text());
  }
  for (FittedText* text : widget->findChildren<FittedText*>()) {
    if (text->content_size().height() > text->viewport()->height() + 2 && !text->verticalScrollBar()->isVisible())
      return QString("%1: the text is cut without a scroll bar").arg(name);
    if (text->document()->idealWidth() > text->viewport()->width() + 1)
      return QString("%1: a line of the text is wider than the box").arg(name);
  }
  return {};
}

struct Tour {
  std::vector<QString> problems;
  std::map<QString, int> dialogs;  // stop -> modal dialogs seen
  std::map<QString, int> windows;  // stop -> windows seen
  std::map<QString, QSize> sizes;
};

// A window in `lang` at font `font_size` whose MPC site is the simulator,
// taken on the whole dialog tour.
Tour tour_window(const std::string& base, const QString& lang, int font_size) {
  Tour tour;
  EnvScope mpc("VEMORA_MPC_URL", base);
  EnvScope wamo("VEMORA_WAMO_URL", base + "/api/wamo");
  EnvScope page("VEMORA_UPDATE_PAGE_URL", base + "/update/download");
  QTemporaryDir dir;
  auto look = [&tour](const Sighting& sighting) {
    (sighting.modal ? tour.dialogs : tour.windows)[sighting.stop]++;
    tour.sizes[sighting.stop] = sighting.widget->size();
    const QString problem = fit_problem(sighting);
    if (!problem.isEmpty()) tour.problems.push_back(problem);
  };
  auto dialogs = std::make_shared<InspectingDialogs>(look);
  auto gui = testing::open_shown_window(testing::layout_file_in(dir), [&](VemoraGui& g) {
    g.parts().context.set_dialogs(dialogs);
    testing::refuse_default_programs(g.parts());
  });
  const WindowParts& window = gui->parts();
  window.shell._set_ui_language(lang, false);
  window.shell._set_font(font_size, false);
  testing::take_tour(window, *dialogs, testing::dialog_tour(window), look);
  return tour;
}

QString joined(const std::vector<QString>& lines) {
  QString out;
  for (const QString& line : lines) out += "\n  " + line;
  return out;
}

}  // namespace

class DialogFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY2(screen == SMALL_SCREEN,
             qPrintable(QString("the screen is %1x%2; run as ctest does, on the 1366 x 768 offscreen screen")
                            .arg(screen.width())
                            .arg(screen.height())));
  }

  // Every box, input dialog, file dialog and window the window opens fits
  // the small screen with its frame, its buttons on it and its text wrapped
  // or scrolling, in both languages, at the default and the largest font.
  void every_dialog_fits_the_small_screen_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("font");
    for (const char* lang : {"en", "de"})
      for (int font : {6, 8, 20}) QTest::newRow(qPrintable(QString("%1 %2 pt").arg(lang).arg(font))) << lang << font;
  }
  void every_dialog_fits_the_small_screen() {
    QFETCH(QString, lang);
    QFETCH(int, font);
    const Tour tour = tour_window(testing::sim_base_url(sim_->sim), lang, font);
    QVERIFY2(tour.problems.empty(), qPrintable(joined(tour.problems)));
    // The tour reached each kind of dialog (so a stop that silently stopped
    // opening one cannot pass for a fitting one).
    const std::vector<QString> dialogs{"menu_settings.max_submission_delay", "menu_settings.number_history_limit",
                                       "menu_settings.cache_info",          "menu_settings.station_cache_refresh",
                                       "help.help",                         "help.about",
                                       "menu_file.run",                     "control_bar.file_browse",
                                       "table.save_csv_dialog",             "timeline.save_svg",
                                       "settings.startup_warning",          "update.required",
                                       "box.mpec_load_text",                "long.warning_list",
                                       "long.path"};
    for (const QString& stop : dialogs) QVERIFY2(tour.dialogs.count(stop), qPrintable(stop));
    for (const char* stop : {"help.faq", "help.help_tooltip", "menu_view.color_legend", "menu_view.timeline_window"})
      QVERIFY2(tour.windows.count(stop), stop);
  }

  // The delay dialog was one unwrapped line of 1,834 pixels in German at a
  // larger font; now its prompt wraps within the screen and the longest
  // texts scroll with their buttons in view.
  void long_texts_wrap_and_scroll() {
    const Tour tour = tour_window(testing::sim_base_url(sim_->sim), "de", 20);
    QVERIFY(tour.sizes.at("menu_settings.max_submission_delay").width() <= SMALL_SCREEN.width() - 16);
    QWidget parent;
    const QFont before = QApplication::font();
    for (int font : {8, 20}) {
      QFont big = QApplication::font();
      big.setPointSize(font);
      QApplication::setFont(big);
      QStringList warnings;
      for (int i = 1; i <= 300; ++i) warnings << QString("Row %1: not converted").arg(i);
      MessageDialog list(&parent, MessageKind::kWarning, "ADES nach obs80", warnings.join("\n"));
      QVERIFY(list.text_view()->scrolls());
      QVERIFY(list.height() <= largest_window_size(&list).height());
      QString path = "/data";
      for (int i = 0; i < 40; ++i) path += "/folder_without_any_blank_" + QString::number(i);
      MessageDialog unbroken(&parent, MessageKind::kError, "Datei kann nicht gelesen werden", path);
      QVERIFY(!unbroken.text_view()->scrolls());
      QVERIFY(unbroken.width() <= largest_window_size(&unbroken).width());
      QCOMPARE(unbroken.text_view()->toPlainText(), path);
    }
    QApplication::setFont(before);
  }

  // The German delay dialog at the largest font shows its whole prompt; a
  // refusal then takes its lines from the prompt, which scrolls, and the
  // dialog, its refusal and its buttons stay on the screen.
  void refusal_keeps_the_delay_dialog_on_the_screen() {
    const QFont before = QApplication::font();
    QFont big = QApplication::font();
    big.setPointSize(20);
    QApplication::setFont(big);
    QWidget parent;
    parent.resize(1200, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    ValueDialog dialog(&parent, "Max. Einsendeverzug",
                       QString::fromStdString(max_submission_delay_prompt("de")), ValueDialog::Decimal{}, "de");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.prompt_view()->scrolls());
    QCOMPARE(fit_problem({"delay", &dialog, true}), QString());
    dialog.decimal_field()->setText("1.234,5");
    dialog.button_box()->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::processEvents();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.refusal()->isVisible());
    QCOMPARE(fit_problem({"delay refused", &dialog, true}), QString());
    const QRect refusal(dialog.refusal()->mapTo(&dialog, QPoint(0, 0)), dialog.refusal()->size());
    QVERIFY(dialog.rect().contains(refusal));
    QVERIFY(refusal.height() >= dialog.refusal()->heightForWidth(dialog.refusal()->width()));
    QApplication::setFont(before);
  }

  void init() { sim_ = std::make_unique<testing::SimWamo>(testing::demo_sim_args()); }
  void cleanup() { sim_.reset(); }

 private:
  std::unique_ptr<testing::SimWamo> sim_;
};

VEMORA_REGISTER_TEST(DialogFitTest);
#include "dialog_fit_test.moc"
