// SPDX-License-Identifier: BSD-3-Clause
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "inspector/context/inspector_context.h"
#include "inspector/timeline/timeline_window.h"
#include "timeline/timeline_texts.h"
#include "tests/inspector/scripted_dialogs.h"
#include "tests/inspector/test_registry.h"
#include "tests/timeline/timeline_rows.h"

using namespace vemora;
using namespace vemora::inspector;

namespace {

// Drives a TimelineWindow that hangs on a plain main widget and checks it from outside, through
// its view's model, hover texts, actions, signals and saved files. Rows, object filter and
// language go in through setters, some before the window exists, some while it is shown and some
// while it is closed. What is set without a visible window has to wait and take effect at the next
// show_window(), so the order of setter, show and close calls is the point of many tests here.
std::shared_ptr<const std::vector<WamoMatchRow>> two_opposition_rows() {
  return std::make_shared<const std::vector<WamoMatchRow>>(timeline::testing::two_opposition_rows());
}

// The same run without the row WAMO did not find: one panel instead of two.
std::shared_ptr<const std::vector<WamoMatchRow>> found_rows_only() {
  auto rows = timeline::testing::two_opposition_rows();
  std::erase_if(rows, [](const WamoMatchRow& row) { return row.source == "not_found"; });
  return std::make_shared<const std::vector<WamoMatchRow>>(std::move(rows));
}

// Searches the panels in order and returns the first winner mark; without one it throws. The
// reference points into the view's model, so fetch the mark again after anything that may rebuild
// that model, such as new rows or a language switch.
const timeline::TimelineMark& winner_mark(const TimelineView& view) {
  for (const auto& panel : view.model().panels) {
    for (const auto& mark : panel.marks) {
      if (mark.kind == timeline::MarkKind::winner) return mark;
    }
  }
  throw std::runtime_error("no winner mark");
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test slot, so rows, filter and language set
// by one test do not reach the next.
class TimelineWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The context comes first because the TimelineWindow is built on a reference to it. Nothing here
  // deletes timeline_ itself, so the pointer is good only as long as main_ lives.
  void init() {
    context_ = std::make_unique<InspectorContext>();
    main_ = std::make_unique<QWidget>();
    main_->resize(800, 600);
    main_->show();
    timeline_ = new TimelineWindow(*context_, main_.get());
  }
  // The main window goes before the context, so that whatever is destroyed with it can still reach
  // the context. A test that has already reset main_ does no harm, since resetting an empty
  // pointer does nothing.
  void cleanup() {
    main_.reset();
    context_.reset();
  }

  void rows_and_filter_alone_build_no_window() {
    // Counted after init() has shown the main window, so that window is in both counts and a
    // difference could come only from the calls below.
    const auto top_levels = QApplication::topLevelWidgets().size();
    timeline_->set_rows(two_opposition_rows());
    timeline_->set_object_filter("2023 ab1");
    timeline_->set_tooltip_text([](std::size_t) { return QStringLiteral("tip"); });
    context_->set_language(QStringLiteral("de"));
    QVERIFY(!timeline_->tool_window());
    QVERIFY(!timeline_->view());
    QCOMPARE(QApplication::topLevelWidgets().size(), top_levels);
  }

  // A tool window of the main window, built once; closing it only hides it.
  void window_is_built_once_and_reused() {
    timeline_->show_window();
    // A QPointer turns null when its widget is deleted, so the later comparison with tool_window()
    // also fails if closing destroyed the window.
    QPointer<QWidget> window = timeline_->tool_window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowType(), Qt::Tool);
    QCOMPARE(window->parentWidget(), main_.get());
    QVERIFY(window->width() >= 800 && window->height() >= 400);
    // Both saves sit in the window's tool bar, not only in the context menu.
    auto* tools = window->findChild<QToolBar*>();
    QVERIFY(tools);
    const TimelineView* view = timeline_->view();
    // Compares pointers, so the tool bar must hold the view's own action objects, PNG first, and
    // not copies with the same texts.
    QCOMPARE(tools->actions(), (QList<QAction*>{view->save_png_action(), view->save_svg_action()}));
    window->close();
    QVERIFY(!window->isVisible());
    timeline_->show_window();
    QCOMPARE(timeline_->tool_window(), window.data());
    QVERIFY(window->isVisible());
  }

  void rows_reach_the_view_only_while_it_is_shown() {
    timeline_->set_rows(two_opposition_rows());
    // The argument is an index into the rows that were set. The winner stands at index 1, which
    // gives "table row 1" at its mark below.
    timeline_->set_tooltip_text([](std::size_t row) { return QStringLiteral("table row %1").arg(row); });
    timeline_->show_window();
    TimelineView* view = timeline_->view();
    QCOMPARE(view->model().panels.size(), std::size_t{2});
    const auto& mark = winner_mark(*view);
    QCOMPARE(view->tooltip_at(QPointF(mark.x, mark.y)), QStringLiteral("table row 1"));

    timeline_->tool_window()->close();
    // Set while the window is closed: the view keeps its two panels until show_window() hands over
    // the new rows, which make one panel.
    timeline_->set_rows(found_rows_only());
    QCOMPARE(view->model().panels.size(), std::size_t{2});
    timeline_->show_window();
    QCOMPARE(view->model().panels.size(), std::size_t{1});
    // With the window on screen the rows arrive at once, without another show_window().
    timeline_->set_rows(two_opposition_rows());
    QCOMPARE(view->model().panels.size(), std::size_t{2});
    // Null rows are allowed and leave a model without panels.
    timeline_->set_rows(nullptr);
    QVERIFY(view->model().panels.empty());
  }

  void object_filter_reaches_the_view() {
    timeline_->set_rows(two_opposition_rows());
    // Given in lower case before the window exists; it still has to pick the panel whose object is
    // written "2023 AB1".
    timeline_->set_object_filter("2023 ab1");
    timeline_->show_window();
    TimelineView* view = timeline_->view();
    QCOMPARE(view->model().panels.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(view->model().panels[0].object), QStringLiteral("2023 AB1"));
    timeline_->set_object_filter("");
    QCOMPARE(view->model().panels.size(), std::size_t{2});
    timeline_->tool_window()->close();
    // A filter changed while the window is closed is applied when it is shown again.
    timeline_->set_object_filter("2023 ab1");
    timeline_->show_window();
    QCOMPARE(view->model().panels.size(), std::size_t{1});
  }

  void clicking_the_winner_selects_its_row() {
    timeline_->set_rows(two_opposition_rows());
    timeline_->show_window();
    QSignalSpy selected(timeline_, &TimelineWindow::row_selected);
    TimelineView* view = timeline_->view();
    const auto& mark = winner_mark(*view);
    // A click takes whole pixels, so the mark's coordinates are cut off, for example 120.7 to 120.
    // The view must still find the mark from there.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(static_cast<int>(mark.x), static_cast<int>(mark.y)));
    QCOMPARE(selected.count(), 1);
    // The signal's first argument is the index of the row in the vector that was set, the same
    // number the hover text function receives.
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
  }

  void titles_follow_the_language() {
    timeline_->show_window();
    QWidget* window = timeline_->tool_window();
    TimelineView* view = timeline_->view();
    QCOMPARE(window->windowTitle(), QStringLiteral("Discovery timeline"));
    QCOMPARE(view->save_png_action()->text(), QStringLiteral("Save as PNG"));
    QCOMPARE(view->save_svg_action()->text(), QStringLiteral("Save as SVG"));
    // The same window and actions must change their texts in place; nothing is shown or built
    // again between the two groups of checks.
    context_->set_language(QStringLiteral("de"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Entdeckungs-Zeitleiste"));
    QCOMPARE(view->save_png_action()->text(), QStringLiteral("Als PNG speichern"));
    QCOMPARE(view->save_svg_action()->text(), QStringLiteral("Als SVG speichern"));
  }

  void window_built_in_german_starts_in_german() {
    // The switch happens before there is a window to be told about it, so the language has to be
    // read when the window is built.
    context_->set_language(QStringLiteral("de"));
    timeline_->show_window();
    QCOMPARE(timeline_->tool_window()->windowTitle(), QStringLiteral("Entdeckungs-Zeitleiste"));
    QCOMPARE(timeline_->view()->model().language, timeline::Language::german);
  }

  // The picture speaks the window's language, at once while it is on
  // screen, and when it comes back after a switch while it was hidden.
  void picture_follows_the_window_language() {
    timeline_->set_rows(two_opposition_rows());
    timeline_->show_window();
    TimelineView* view = timeline_->view();
    QCOMPARE(view->model().language, timeline::Language::english);
    context_->set_language(QStringLiteral("de"));
    QCOMPARE(view->model().language, timeline::Language::german);
    // The language field alone would not prove that the texts were made anew, so one legend entry
    // is compared as well.
    QCOMPARE(view->model().legend.at(0).text, std::string("Beobachtung"));
    timeline_->tool_window()->close();
    context_->set_language(QStringLiteral("en"));
    QCOMPARE(view->model().language, timeline::Language::german);
    timeline_->show_window();
    QCOMPARE(view->model().language, timeline::Language::english);
  }

  // The hover texts of the marks follow the window's language as the picture does.
  void hover_texts_follow_the_language() {
    timeline_->set_rows(two_opposition_rows());
    timeline_->show_window();
    TimelineView* view = timeline_->view();
    const auto& english_mark = winner_mark(*view);
    // The text is kept as a string because the mark's reference may no longer hold after the
    // switch below.
    const QString english_hover = view->tooltip_at(QPointF(english_mark.x, english_mark.y));
    context_->set_language(QStringLiteral("de"));
    const auto& german_mark = winner_mark(*view);
    const QString german_hover = view->tooltip_at(QPointF(german_mark.x, german_mark.y));
    const std::string_view german_winner = timeline::timeline_texts(timeline::Language::german).kind_winner;
    QVERIFY(german_hover != english_hover);
    // A differing text alone could be any change, so the hover text must also contain the German
    // word for the winner from the text table.
    QVERIFY2(german_hover.contains(QString::fromUtf8(german_winner.data(), german_winner.size())),
             qPrintable(german_hover));
  }

  // "picture" typed in the save dialog became a file without extension, so
  // saving the SVG under the same name offered to overwrite the PNG. Each
  // save now adds its extension and asks only about its own file.
  void saves_add_their_extension() {
    QTemporaryDir dir;
    auto dialogs = std::make_shared<testing::ScriptedDialogs>();
    context_->set_dialogs(dialogs);
    testing::ModalBoxCatcher catcher;
    QString suffix;
    // Plays the user in the save dialog. It captures the test's locals by reference, so they must
    // outlive both saves, and a failing QVERIFY inside it leaves the lambda but not the test.
    dialogs->act = [&](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      QVERIFY(files);
      suffix = files->defaultSuffix();
      files->setDirectory(dir.path());
      // The object name of the name field in Qt's own file dialog; a native system dialog has no
      // such child widget.
      auto* field = files->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(field);
      field->clear();
      QTest::keyClicks(field, "picture");
      // Armed before accept(), because a question about overwriting would open inside that call
      // and block it.
      catcher.arm();
      // accept() is protected in QFileDialog, so it is called by name; the direct connection makes
      // it run before the lambda returns.
      QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
    };
    timeline_->set_rows(two_opposition_rows());
    timeline_->show_window();
    timeline_->view()->save_png_action()->trigger();
    QCOMPARE(suffix, QStringLiteral("png"));
    QVERIFY(QFileInfo(dir.filePath("picture.png")).size() > 0);
    // Types the same name while picture.png is already there, which must not lead to a question.
    timeline_->view()->save_svg_action()->trigger();
    QCOMPARE(suffix, QStringLiteral("svg"));
    QVERIFY(QFileInfo(dir.filePath("picture.svg")).size() > 0);
    // Lets events that are already queued run before the catcher is asked.
    QTest::qWait(0);
    QVERIFY2(!catcher.caught, qPrintable(catcher.text));
    // The list is sorted by name and must match as a whole, so a file called just "picture" would
    // fail here too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"picture.png", "picture.svg"}));
  }

  // The tool window neither outlives the main window nor keeps the
  // application running once the main window is closed: Qt leaves windows
  // with a transient parent out when it asks whether the last one closed.
  void main_window_takes_the_tool_window_with_it() {
    timeline_->show_window();
    QPointer<QWidget> window = timeline_->tool_window();
    QVERIFY(main_->windowHandle());
    QCOMPARE(window->windowHandle()->transientParent(), main_->windowHandle());
    // Deletes the main window early; the QPointer then shows whether the tool window went with it.
    main_.reset();
    QVERIFY(!window);
  }

 private:
  std::unique_ptr<InspectorContext> context_;
  std::unique_ptr<QWidget> main_;
  TimelineWindow* timeline_ = nullptr;
};

VEMORA_REGISTER_TEST(TimelineWindowTest);
#include "timeline_window_test.moc"
