// SPDX-License-Identifier: BSD-3-Clause
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "inspector/timeline/timeline_view.h"
#include "tests/inspector/test_registry.h"
#include "tests/timeline/timeline_rows.h"
#include "timeline/timeline_svg.h"

using namespace vemora;
using namespace vemora::inspector;

namespace {

// Tests TimelineView alone, without the main window. Each test function gets a fresh view of 1000
// by 700 pixels with the same rows, looks up a mark in the view's model by kind or by row, and
// then clicks, hovers or compares at that mark's position. The lookups return references into the
// model, so a mark has to be looked up again after a change that rebuilds it, such as a new
// language.
const timeline::TimelineMark& winner_mark(const TimelineView& view) {
  for (const auto& mark : view.model().panels.at(0).marks) {
    if (mark.kind == timeline::MarkKind::winner) return mark;
  }
  throw std::runtime_error("no winner mark");
}

// The magnified twin of a row's mark in the decisive window.
const timeline::WindowMark& window_mark(const TimelineView& view, std::size_t row) {
  const auto& window = view.model().panels.at(0).decisive;
  // Thrown because the QtTest check macros leave a function with a plain return, which one that
  // returns a reference cannot use.
  if (!window) throw std::runtime_error("no decisive window");
  for (const auto& mark : window->marks) {
    if (mark.row == row) return mark;
  }
  throw std::runtime_error("no window mark for the row");
}

}  // namespace

class TimelineViewTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init before and cleanup after every test function, so filters, languages and
  // callbacks set in one test do not reach the next.
  void init() {
    view_ = std::make_unique<TimelineView>();
    view_->resize(1000, 700);
    view_->set_rows(timeline::testing::two_opposition_rows());
  }
  void cleanup() { view_.reset(); }

  // The widget draws the model the command line draws, at its own width.
  void follows_width_and_object_filter() {
    QCOMPARE(view_->model().width, 1000.0);
    QCOMPARE(view_->model().panels.size(), std::size_t{2});
    // The widget must ask for at least the picture's height, or its lower part could be cut off.
    QVERIFY(view_->minimumHeight() >= static_cast<int>(view_->model().height));
    // Typed in lower case on purpose: the filter has to find 2023 AB1 regardless of case.
    view_->set_object_filter(QStringLiteral("2023 ab1"));
    QCOMPARE(view_->model().panels.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(view_->model().panels[0].object), QStringLiteral("2023 AB1"));
    // A null string removes the filter and brings both panels back.
    view_->set_object_filter(QString());
    QCOMPARE(view_->model().panels.size(), std::size_t{2});
  }

  void hover_asks_the_owner_for_the_rows_tooltip() {
    std::vector<std::size_t> asked;
    view_->set_tooltip_text([&asked](std::size_t row) {
      asked.push_back(row);
      return QStringLiteral("row %1 as the table says").arg(row);
    });
    const auto& mark = winner_mark(*view_);
    // Two pixels right and one above the centre still hits the mark, so a hover need not be exact.
    QCOMPARE(view_->tooltip_at(QPointF(mark.x + 2, mark.y - 1)), QStringLiteral("row 1 as the table says"));
    // One hover asks exactly once, and with the row's index, not its displayed number.
    QCOMPARE(asked, std::vector<std::size_t>{1});
    // Forty pixels below the mark there is nothing to hit, so the text is empty.
    QCOMPARE(view_->tooltip_at(QPointF(mark.x, mark.y + 40)), QString());
  }

  void clicking_a_mark_reports_its_row() {
    view_->show();
    QSignalSpy clicked(view_.get(), &TimelineView::row_clicked);
    const auto& mark = winner_mark(*view_);
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(static_cast<int>(mark.x), static_cast<int>(mark.y)));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // The click in the empty corner must add no signal, so the count stays at 1.
    QCOMPARE(clicked.count(), 1);
  }

  // The magnified marks answer as the overview's do: a click reports the
  // row, a hover shows the row's text.
  void magnified_marks_report_their_rows() {
    view_->show();
    const auto& window = view_->model().panels.at(0).decisive;
    QVERIFY(window);
    QVERIFY(view_->model().panels.at(0).delays);
    QSignalSpy clicked(view_.get(), &TimelineView::row_clicked);
    for (const std::size_t row : {std::size_t{1}, std::size_t{2}}) {
      const auto& mark = window_mark(*view_, row);
      // y grows downwards, so this makes sure the mark lies below the overview's axis and the
      // click tests the magnified one.
      QVERIFY(mark.y > view_->model().panels.at(0).axis_y);
      QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(static_cast<int>(mark.x), static_cast<int>(mark.y)));
      // takeFirst also removes the signal, so each round reads its own click and fails if none
      // came.
      QCOMPARE(clicked.takeFirst().at(0).toInt(), static_cast<int>(row));
    }
    const auto& g96 = window_mark(*view_, 2);
    // No tooltip callback is set in this test, so the view falls back to the mark's own title.
    QCOMPARE(view_->tooltip_at(QPointF(g96.x, g96.y)),
             QString::fromStdString(timeline::mark_title(timeline::testing::two_opposition_rows()[2], 2, g96.kind)));
  }

  // Every text of the picture and the marks' own hover texts follow the language.
  void picture_follows_the_language() {
    const auto& g96 = window_mark(*view_, 2);
    const QPointF at(g96.x, g96.y);
    // Index 2 is shown as Row 3, because displayed row numbers start at 1.
    QVERIFY(view_->tooltip_at(at).startsWith(QStringLiteral("Row 3: G96")));
    view_->set_language(timeline::Language::german);
    QCOMPARE(view_->model().language, timeline::Language::german);
    const auto& panel = view_->model().panels.at(0);
    QVERIFY2(QString::fromStdString(panel.decisive->title.at(0)).startsWith("Entscheidendes Zeitfenster der "),
             panel.decisive->title.at(0).c_str());
    QCOMPARE(QString::fromStdString(panel.delays->title.at(0)),
             QStringLiteral("Einreichungsverzögerung je Station (Beobachtung bis Einreichung)"));
    // Looked up again, since the German model may place the mark elsewhere and the earlier
    // reference belongs to the old one.
    const auto& german = window_mark(*view_, 2);
    QVERIFY2(view_->tooltip_at(QPointF(german.x, german.y)).startsWith(QStringLiteral("Zeile 3: G96")),
             qPrintable(view_->tooltip_at(QPointF(german.x, german.y))));
  }

  // PNG from the painter, SVG from the command line's renderer.
  void saves_png_and_svg() {
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("t.png"));
    const QString svg = folder.filePath(QStringLiteral("t.svg"));
    QVERIFY(view_->save_png(png));
    QVERIFY(view_->save_svg(svg));
    const QImage image(png);
    QCOMPARE(image.width(), 1000);
    // The model's height can be a fraction and is rounded up, so 612.4 would give 613 pixels and
    // the last line is kept.
    QCOMPARE(image.height(), static_cast<int>(std::ceil(view_->model().height)));
    const auto& mark = winner_mark(*view_);
    // One pixel at the winner's centre shows that the marks were really painted, which the size
    // alone would not.
    QCOMPARE(image.pixelColor(static_cast<int>(mark.x), static_cast<int>(mark.y)).name(), QStringLiteral("#ffb000"));
    std::ifstream in(svg.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto rows = timeline::testing::two_opposition_rows();
    // The saved file must equal the renderer's output byte for byte.
    QCOMPARE(text.str(), timeline::render_timeline_svg(view_->model(), rows));
    // The folder was never created, so saving must report false.
    QVERIFY(!view_->save_svg(folder.filePath(QStringLiteral("missing/t.svg"))));
  }

  // Reads the actions directly; the menu itself is not opened.
  void context_menu_offers_both_saves() {
    QCOMPARE(view_->save_png_action()->text(), QStringLiteral("Save as PNG"));
    QCOMPARE(view_->save_svg_action()->text(), QStringLiteral("Save as SVG"));
  }

 private:
  std::unique_ptr<TimelineView> view_;
};

VEMORA_REGISTER_TEST(TimelineViewTest);
#include "timeline_view_test.moc"
