// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <string>
#include <vector>

#include "inspector/core/summary/station_summary_model.h"
#include "tests/engine/discovery/discovery_test_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora;
using namespace vemora::inspector;
using testing_rows::utc;

namespace {

// Tests the table model of the station summary together with the proxy that sorts and filters it.
// Compact case rows are expanded into a StationSummaryView and handed to the model with
// set_summary; the proxy sits on the model and follows its later changes. Most checks read the
// proxy's rows back as a list of station codes, which are unique in the sample and so identify the
// order. Cell and header texts are read from the model itself, whose language can change while it
// holds data.
struct SummaryLineCase {
  std::string object;
  std::optional<int> opposition;
  std::string station;
  std::size_t observations = 1;
  const char* first_submission = nullptr;
  std::optional<double> median;
  StationStanding standing = StationStanding::lost;
  std::optional<long long> distance;
};

// Lines in the summary's order, objects by their first line.
StationSummaryView view_of(const std::vector<SummaryLineCase>& cases) {
  StationSummaryView view;
  for (const SummaryLineCase& c : cases) {
    // Finds the object's index, or the end of the list for a new object, which is then appended at
    // just that index. "2023 AB1" gets 0 and "2023 CD2" gets 1.
    std::size_t object = 0;
    while (object < view.objects.size() && view.objects[object].designation != c.object) ++object;
    if (object == view.objects.size()) {
      ObjectStationSummary summary;
      summary.object = summary.designation = c.object;
      view.objects.push_back(summary);
    }
    SummaryLine line;
    line.object = object;
    // The keys are in lower case and are what the filter test passes to the proxy. Any object
    // other than "2023 AB1" gets the second key, so a third object in the sample needs its own
    // branch here.
    line.object_keys = {c.object == "2023 AB1" ? "2023 ab1" : "2023 cd2"};
    line.station.opposition_no = c.opposition;
    line.station.station = c.station;
    line.station.observations = c.observations;
    // A null pointer leaves the time unset, which the model shows as "-".
    if (c.first_submission) line.station.first_submission = utc(c.first_submission);
    line.station.median_delay_seconds = c.median;
    line.station.standing = c.standing;
    line.station.loser_distance_seconds = c.distance;
    view.lines.push_back(line);
  }
  return view;
}

// Chosen so that the columns give different orders: 5400 seconds are 1.5 hours, against 45 seconds
// and two days. The distances of 82800 and 7200 seconds are 23 and 2 hours. Rows are addressed by
// position in later tests, so new lines belong at the end.
const std::vector<SummaryLineCase> LINES{
    {"2023 AB1", 1, "F51", 7, "2023-03-01 10:00:00", 5400.0, StationStanding::won, std::nullopt},
    {"2023 AB1", 1, "G96", 12, "2023-03-02 09:00:00", 45.0, StationStanding::lost, 82800},
    {"2023 AB1", 1, "w68", 3, nullptr, std::nullopt, StationStanding::out, std::nullopt},
    {"2023 AB1", 2, "T05", 2, "2023-03-01 12:00:00", 2 * 86400.0, StationStanding::lost, 7200},
    {"2023 CD2", std::nullopt, "I41", 1, "2023-02-01 00:00:00", 600.0, StationStanding::competed, std::nullopt},
};

// line_at takes a row of the proxy, so the list shows what is visible after sorting and filtering,
// not the order stored in the model.
QStringList stations(const StationSummaryProxy& proxy) {
  QStringList out;
  for (int row = 0; row < proxy.rowCount(); ++row) out << QString::fromStdString(proxy.line_at(row).station.station);
  return out;
}

QString cell(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

}  // namespace

class StationSummaryModelTest : public QObject {
  Q_OBJECT

 private slots:
  // The text of a delay would sort "1.5 h" before "45 s"; the raw seconds do
  // not, and absent values stay last in the ascending order.
  void sorting_compares_raw_values() {
    using M = StationSummaryModel;
    struct Case {
      int column;
      QStringList ascending;
    };
    // For the median the keys are 45, 600, 5400 and 172800 seconds, with w68 last because it has
    // none. By result, T05 comes before G96 because it lost by 7200 seconds and not 82800.
    const std::vector<Case> cases{
        {M::MEDIAN_DELAY, {"G96", "I41", "F51", "T05", "w68"}},
        {M::FIRST_SUBMISSION, {"I41", "F51", "T05", "G96", "w68"}},
        {M::OBSERVATIONS, {"I41", "T05", "w68", "F51", "G96"}},
        {M::OPPOSITION, {"F51", "G96", "w68", "T05", "I41"}},
        {M::STATION, {"F51", "G96", "I41", "T05", "w68"}},
        // Won, the closest loser first, competed, out.
        {M::RESULT, {"F51", "T05", "G96", "I41", "w68"}},
        {M::OBJECT, {"F51", "G96", "w68", "T05", "I41"}},
    };
    StationSummaryModel model;
    model.set_summary(view_of(LINES));
    // Declared after the model it reads, so it is destroyed before it.
    StationSummaryProxy proxy(model);
    for (const Case& c : cases) {
      proxy.sort(c.column, Qt::AscendingOrder);
      QCOMPARE(stations(proxy), c.ascending);
      proxy.sort(c.column, Qt::DescendingOrder);
      QStringList descending = stations(proxy);
      // Object and opposition have equal keys, and ties keep the summary's order in both
      // directions, so descending is not the exact reverse there. Reversing the ascending
      // oppositions would give I41, T05, w68, G96, F51, while F51, G96, w68 is expected at the
      // end.
      if (c.column != M::OBJECT && c.column != M::OPPOSITION) {
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(descending, c.ascending);
      }
    }
    // Equal keys keep the summary's order in both directions, whatever was sorted before.
    proxy.sort(M::OPPOSITION, Qt::DescendingOrder);
    QCOMPARE(stations(proxy), (QStringList{"I41", "T05", "F51", "G96", "w68"}));
    proxy.sort(M::OBJECT, Qt::DescendingOrder);
    QCOMPARE(stations(proxy), (QStringList{"I41", "F51", "G96", "w68", "T05"}));
    // Column -1 switches sorting off, and the rows return to the order of the summary.
    proxy.sort(-1);
    QCOMPARE(stations(proxy), (QStringList{"F51", "G96", "w68", "T05", "I41"}));
  }

  void cells_are_formatted_in_the_models_language() {
    StationSummaryModel model;
    model.set_summary(view_of(LINES));
    const std::vector<std::pair<std::string, QStringList>> cases{
        {"en",
         {"2023 AB1", "2", "T05", "2", "-", "2023-03-01 12:00:00", "-", "2.0 d", "lost by 2:00:00"}},
        {"de",
         {"2023 AB1", "2", "T05", "2", "-", "2023-03-01 12:00:00", "-", "2,0 T", "verloren um 2:00:00"}},
    };
    for (const auto& [lang, cells] : cases) {
      // The language changes while the data stays loaded, so the cells must be formatted anew
      // without another set_summary.
      model.set_language(lang);
      QStringList got;
      // Row 3 is T05: 172800 seconds become "2.0 d", or "2,0 T" with a decimal comma, and 7200
      // seconds become "2:00:00". The first observation and the nights show "-" because view_of
      // does not fill them.
      for (int column = 0; column < model.columnCount(); ++column) got << cell(model, 3, column);
      QCOMPARE(got, cells);
    }
    QCOMPARE(cell(model, 4, StationSummaryModel::OPPOSITION), QStringLiteral("-"));
    QCOMPARE(cell(model, 2, StationSummaryModel::FIRST_SUBMISSION), QStringLiteral("-"));
    // Counts and delays right-aligned, texts left.
    const auto alignment = [&](int column) {
      // The mask removes any vertical flag, so the comparison concerns left and right only.
      return model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(StationSummaryModel::OBSERVATIONS), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(alignment(StationSummaryModel::STATION), Qt::Alignment(Qt::AlignLeft));
  }

  void headers_follow_the_language() {
    StationSummaryModel model;
    // Asks the model again at each call, so the same lambda serves before and after the change of
    // language.
    const auto headers = [&] {
      QStringList out;
      for (int column = 0; column < model.columnCount(); ++column)
        out << model.headerData(column, Qt::Horizontal).toString();
      return out;
    };
    QCOMPARE(headers(), (QStringList{"Object", "Opposition", "Station", "Obs.", "First observation", "First submission",
                                     "Nights before 2N-ready", "Median delay", "Result"}));
    model.set_language("de");
    QCOMPARE(headers(), (QStringList{"Objekt", "Opposition", "Station", "Beob.", "Erste Beobachtung",
                                     "Erste Einsendung", "Nächte vor 2N-fertig", "Median-Verzug", "Ergebnis"}));
  }

  // Filtering and sorting together: the filter keeps its object's lines in
  // the order chosen.
  void object_filter_and_sort_work_together() {
    StationSummaryModel model;
    model.set_summary(view_of(LINES));
    StationSummaryProxy proxy(model);
    // The filter is given the lower-case key and not the designation "2023 AB1" shown in the
    // cells.
    proxy.set_object_filter("2023 ab1");
    proxy.sort(StationSummaryModel::MEDIAN_DELAY, Qt::AscendingOrder);
    // I41, with 600 seconds, would stand between G96 and F51 but belongs to the other object. w68
    // has no median and stays last.
    QCOMPARE(stations(proxy), (QStringList{"G96", "F51", "T05", "w68"}));
    proxy.set_object_filter("2023 cd2");
    QCOMPARE(stations(proxy), QStringList{"I41"});
    proxy.set_object_filter("");
    QCOMPARE(proxy.rowCount(), 5);
    // A new summary keeps the filter.
    proxy.set_object_filter("2023 cd2");
    model.set_summary(view_of(LINES));
    QCOMPARE(stations(proxy), QStringList{"I41"});
    // The filter is still set here; the proxy must drop its remaining row when the model is
    // emptied.
    model.clear();
    QCOMPARE(proxy.rowCount(), 0);
  }
};

VEMORA_REGISTER_TEST(StationSummaryModelTest);
#include "station_summary_model_test.moc"
