// SPDX-License-Identifier: BSD-3-Clause
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <fstream>
#include <map>
#include <set>

#include "engine/discovery/discovery.h"
#include "engine/run/row_json.h"
#include "inspector/core/context/features.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/summary/station_summary_window.h"
#include "tests/engine/discovery/discovery_test_rows.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora;
using namespace vemora::inspector;
using namespace vemora::inspector::testing;
using testing_rows::Obs;
namespace fs = std::filesystem;

namespace {

// Two objects: 2023 AB1, which F51 won over G96, and 2023 CD2, seen by T05
// on one night only.
std::shared_ptr<const std::vector<WamoMatchRow>> two_object_rows() {
  // Run rows 0 and 3 belong to F51, row 1 to G96, rows 2 and 4 to T05. The stations are
  // interleaved on purpose of the selection checks: a station's rows are not neighbours, so
  // selecting a block of lines would not pass.
  std::vector<WamoMatchRow> rows = testing_rows::make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
      {.station = "T05", .observed = "2023-05-02 10:00:00", .submitted = "2023-05-02 12:00:00",
       .object = "K23C00D", .identified_as = "2023 CD2"},
      {.station = "F51", .observed = "2023-02-28 23:00:00", .submitted = "2023-03-02 10:00:00"},
      {.station = "T05", .observed = "2023-05-02 10:30:00", .submitted = "2023-05-02 12:10:00",
       .object = "K23C00D", .identified_as = "2023 CD2"},
  });
  // The evaluation works on the rows in place, so it has to come before they move into the shared
  // const vector.
  evaluate_discovery(rows, testing_rows::settings_with());
  return std::make_shared<const std::vector<WamoMatchRow>>(std::move(rows));
}

StationSummaryWindow& summary_of(VemoraGui& gui) { return gui.parts().station_summary; }

// The stations of the lines the window shows, top to bottom.
QStringList shown_stations(const StationSummaryWindow& summary) {
  QStringList out;
  for (int row = 0; row < summary.proxy().rowCount(); ++row) {
    // Read through the proxy, not the model, so the result follows the sorting the user sees.
    out << summary.proxy().data(summary.proxy().index(row, StationSummaryModel::STATION)).toString();
  }
  return out;
}

// The run rows of the table's selected lines, ascending.
std::vector<int> selected_table_rows(ResultTable& table) {
  std::vector<int> rows;
  // A line's position in the view differs from its run row once a filter hides lines, so each
  // selected line is mapped back with row_index_at().
  for (const QModelIndex& index : table.view()->selectionModel()->selectedRows())
    rows.push_back(table.model().row_index_at(index.row()));
  // The selection model gives no row order to rely on; sorting lets callers compare with a plain
  // ascending list.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Sends a real mouse click, so the view's own selection and signals take part. visualRect()
// answers in viewport coordinates, which is why the click goes to the viewport and not to the
// view. The line has to be laid out and visible, or there is no cell to hit.
void click_line(StationSummaryWindow& summary, int proxy_row) {
  QTreeView* view = summary.view();
  const QRect cell = view->visualRect(summary.proxy().index(proxy_row, StationSummaryModel::STATION));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The cells of the command line's station table by station, and its
// headings: the table splits its columns by two blanks or more.
struct CliTable {
  std::vector<std::string> headings;
  // Keyed by the line's first cell, so a second line for the same station would replace the first.
  std::map<std::string, QStringList> cells;
};

// Counts blanks and decides what they meant when the next character arrives: one blank belongs to
// the cell, two or more end it. "F51  lost by 23:00:00" gives "F51" and "lost by 23:00:00".
QStringList split_columns(const QString& line) {
  QStringList cells;
  QString cell;
  int blanks = 0;
  for (const QChar c : line.trimmed() + "  ") {
    if (c == ' ') {
      ++blanks;
      continue;
    }
    if (blanks >= 2 && !cell.isEmpty()) {
      cells << cell;
      cell.clear();
    } else if (blanks == 1) {
      cell += ' ';
    }
    blanks = 0;
    cell += c;
  }
  // The loop closes a cell only when another one starts, so the last cell is added here. A blank
  // line gives an empty list.
  if (!cell.isEmpty()) cells << cell;
  return cells;
}

// Skips everything up to the line "Station summary". After it, a line that does not start with a
// blank is a heading, and an indented one is a station's line unless it is the column header,
// starts with "+" or is blank.
CliTable read_cli_table(const QString& output) {
  CliTable table;
  bool in_summary = false;
  for (const QString& line : output.split('\n')) {
    if (line == "Station summary") {
      in_summary = true;
    } else if (in_summary && !line.startsWith(' ')) {
      table.headings.push_back(line.toStdString());
    } else if (in_summary && !line.startsWith("  station") && !line.startsWith("  +") && !line.trimmed().isEmpty()) {
      const QStringList cells = split_columns(line);
      // front() is valid because the condition above lets through only lines with some text, which
      // yield at least one cell.
      table.cells[cells.front().toStdString()] = cells;
    }
  }
  return table;
}

// Both overloads turn a missing time into "null", so an empty optional and a JSON null compare
// equal as text.
std::string json_instant(const std::optional<UtcTime>& time) { return time ? format_utc_instant(*time) : "null"; }
std::string json_instant(const nlohmann::json& value) { return value.is_null() ? "null" : value.get<std::string>(); }

}  // namespace

// The first test runs a whole query in the window and in the command line against the same
// simulator and compares the two. The others skip the query: they put two_object_rows() straight
// into the result table and watch the summary follow the table's rows, its object filter and the
// language.
class StationSummaryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls init() before each test slot, so every test starts with these variables cleared.
  void init() { clear_wamo_cache_variables(); }

  // The window builds the summary the command line prints: the same
  // stations in the same order with the same values, and the same texts in
  // the dozen lines that explain 2024 PT5's credit.
  void summary_is_the_command_lines() {
    QTemporaryDir dir;
    vemora::sim::testing::SimProcess sim(demo_sim_args());
    const std::string base = sim_base_url(sim);
    EnvScope wamo("VEMORA_WAMO_URL", base + "/api/wamo");
    // The observatory list, for the station-local nights.
    EnvScope site("VEMORA_MPC_URL", base);
    // The window and the command line get separate roots under one temporary directory, so neither
    // finds files the other has left there.
    EnvScope root("VEMORA_ROOT", (fs::path(dir.path().toStdString()) / "window").string());
    fs::create_directories(fs::path(dir.path().toStdString()) / "window");

    // Built after the environment is set, so whatever the window reads on its way up already
    // points to the simulator and to its own root.
    LayoutWindow w({.recording_dialogs = true});
    w.gui->parts().input.text_view()->setPlainText(QString::fromStdString([] {
      std::string text;
      for (const auto& line : demo_lines()) text += line + "\n";
      return text;
    }()));
    // The spy has to exist before the query starts, or an early signal would be lost. wait()
    // returns on an emission while it runs the event loop, up to 60 seconds.
    QSignalSpy finished(&w.gui->parts().run, &RunControl::run_finished);
    w.gui->parts().run._start_query();
    QVERIFY(finished.wait(60000));
    // The summary window is built on its first show, so the feature has to run before the model is
    // read.
    QVERIFY(w.gui->parts().context.run_feature(features::STATION_SUMMARY));
    StationSummaryWindow& summary = summary_of(*w.gui);

    const fs::path cli_dir = fs::path(dir.path().toStdString()) / "cli";
    fs::create_directories(cli_dir);
    QProcess cli;
    // Copied while the EnvScope objects are alive, so the child process inherits the simulator's
    // addresses; only its root is replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEMORA_ROOT", QString::fromStdString(cli_dir.string()));
    cli.setProcessEnvironment(env);
    cli.setWorkingDirectory(QString::fromStdString(cli_dir.string()));
    cli.start(QString(VEMORA_BIN_DIR) + "/vemora_cli",
              {"--input-file", QString(VEMORA_DEMO_DIR) + "/NEOs.jl_2024PT5.txt", "--station-summary", "--rows-json",
               "rows.jsonl"});
    // Once the process has ended, rows.jsonl is complete and the exit code is valid. Its output
    // stays buffered in QProcess until it is read further down.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);

    // Every station object of the rows file, line by line.
    std::vector<nlohmann::json> stations;
    std::ifstream rows_file(cli_dir / "rows.jsonl");
    for (std::string line; std::getline(rows_file, line);) {
      const auto json = nlohmann::json::parse(line);
      // Other types of row are passed over. The stations keep the file's order, which the
      // comparison by index below depends on.
      if (json["type"] == "station") stations.push_back(json);
    }
    const StationSummaryModel& model = summary.model();
    // The fixed count keeps two empty summaries from passing as equal, and the equal sizes make
    // the shared index below valid for both sides.
    QCOMPARE(stations.size(), std::size_t{47});
    QCOMPARE(static_cast<std::size_t>(model.rowCount()), stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const nlohmann::json& cli_station = stations[i];
      const SummaryLine& line = model.line(static_cast<int>(i));
      const StationSummaryRow& s = line.station;
      // A line holds its object as an index into the view's objects, not as a name.
      QCOMPARE(model.view().objects[line.object].designation, cli_station["designation"].get<std::string>());
      QCOMPARE(s.station, cli_station["station"].get<std::string>());
      // -1 stands for a missing number on both sides, so an empty optional matches a JSON null and
      // a value on one side alone fails.
      QCOMPARE(s.opposition_no.value_or(-1), cli_station["opposition_no"].is_null() ? -1 : cli_station["opposition_no"].get<int>());
      QCOMPARE(s.observations, cli_station["observations"].get<std::size_t>());
      QCOMPARE(json_instant(s.first_observation), json_instant(cli_station["first_observation_utc"]));
      QCOMPARE(json_instant(s.first_submission), json_instant(cli_station["first_submission_utc"]));
      QCOMPARE(s.nights_before_ready.value_or(-1),
               cli_station["nights_before_ready"].is_null() ? -1 : cli_station["nights_before_ready"].get<int>());
      QCOMPARE(s.median_delay_seconds.value_or(-1),
               cli_station["median_delay_seconds"].is_null() ? -1 : cli_station["median_delay_seconds"].get<double>());
      // The window's contender flag and the file's in_decisive_window are the same fact; below, it
      // also picks the lines the printed table has.
      QCOMPARE(s.contender, cli_station["in_decisive_window"].get<bool>());
      QCOMPARE(model.data(model.index(static_cast<int>(i), StationSummaryModel::RESULT)).toString().toStdString(),
               cli_station["result"].get<std::string>());
    }

    // The printed table's cells are the window's English cells.
    const CliTable table = read_cli_table(QString::fromUtf8(cli.readAllStandardOutput()));
    // The printed table is shorter than the rows file: 13 stations against 47, because it lists
    // the contenders and leaves out the rest.
    QCOMPARE(table.cells.size(), std::size_t{13});
    std::set<std::string> compared;
    for (int row = 0; row < model.rowCount(); ++row) {
      const SummaryLine& line = model.line(row);
      if (!line.station.contender) continue;
      QStringList cells;
      // Walks the model's columns in their order from STATION to RESULT, both included, so the
      // list matches the printed cells position by position. A column added between them has to
      // appear in the printed table too.
      for (int column = StationSummaryModel::STATION; column <= StationSummaryModel::RESULT; ++column)
        cells << model.data(model.index(row, column)).toString();
      const auto it = table.cells.find(line.station.station);
      QVERIFY2(it != table.cells.end(), line.station.station.c_str());
      QCOMPARE(cells, it->second);
      compared.insert(line.station.station);
    }
    // Every contender of the window was found in the printed table; equal counts add that the
    // table prints no station the window lacks.
    QCOMPARE(compared.size(), table.cells.size());
    QCOMPARE(summary.headline()->text().toStdString(), table.headings.at(0));
    QCOMPARE(shown_stations(summary).front(), QStringLiteral("M22"));
  }

  // A click on a station's line selects every line of that station's rows
  // in the table, and only those.
  void a_click_selects_the_stations_rows_in_the_table() {
    LayoutWindow w({.recording_dialogs = true});
    ResultTable& table = w.gui->parts().table;
    table._display_rows_in_table(two_object_rows(), RowLines{});
    StationSummaryWindow& summary = summary_of(*w.gui);
    summary.show_window();
    QCOMPARE(shown_stations(summary), (QStringList{"F51", "G96", "T05"}));
    struct Case {
      int line;
      std::vector<int> rows;
    };
    // The lines are clicked out of order, and each expected list replaces the one before: F51
    // gives rows 0 and 3, T05 gives 2 and 4, G96 gives 1. A click that added to the old selection
    // would fail on the second case.
    for (const Case& c : std::vector<Case>{{0, {0, 3}}, {2, {2, 4}}, {1, {1}}}) {
      // A new spy for each case, so the count of 1 belongs to this click alone.
      QSignalSpy asked(&summary, &StationSummaryWindow::rows_selected);
      click_line(summary, c.line);
      QCOMPARE(asked.count(), 1);
      QCOMPARE(selected_table_rows(table), c.rows);
    }
    // Sorted, the line clicked is still the station it shows.
    summary.view()->sortByColumn(StationSummaryModel::STATION, Qt::DescendingOrder);
    QCOMPARE(shown_stations(summary), (QStringList{"T05", "G96", "F51"}));
    click_line(summary, 0);
    QCOMPARE(selected_table_rows(table), (std::vector<int>{2, 4}));
    // Rows the table's filter hides are not selected; a station with none
    // left selects nothing.
    _set_table_filter(w.gui->parts().context.settings(), "winner");
    QVERIFY(w.gui->parts().context.run_feature(features::APPLY_TABLE_FILTER));
    // The table's filter hides table rows but takes no station out of the summary; the sorting
    // stays as well.
    QCOMPARE(shown_stations(summary), (QStringList{"T05", "G96", "F51"}));
    click_line(summary, 2);
    // F51 has rows 0 and 3, and the winner filter leaves row 0.
    QCOMPARE(selected_table_rows(table), (std::vector<int>{0}));
    click_line(summary, 1);
    // G96 has no row left, and the row selected for F51 just before must be gone too.
    QCOMPARE(selected_table_rows(table), std::vector<int>{});
  }

  void follows_the_tables_object_filter() {
    LayoutWindow w({.recording_dialogs = true});
    ResultTable& table = w.gui->parts().table;
    StationSummaryWindow& summary = summary_of(*w.gui);
    table._display_rows_in_table(two_object_rows(), RowLines{});
    // Typed in lower case while the rows say "2023 CD2", so the filter has to ignore case.
    table._set_object_filter("2023 cd2");
    // Built on first show, with the filter chosen meanwhile.
    QVERIFY(!summary.tool_window());
    summary.show_window();
    QCOMPARE(shown_stations(summary), QStringList{"T05"});
    QCOMPARE(summary.headline()->text(), QStringLiteral("2023 CD2: no winner"));
    table._set_object_filter("2023 ab1");
    QCOMPARE(shown_stations(summary), (QStringList{"F51", "G96"}));
    // The ready time is G96's submission at 09:00:00; F51's second row came in an hour later.
    QCOMPARE(summary.headline()->text(),
             QStringLiteral("2023 AB1, Opposition #1: discovery opposition, winner F51, 2N-ready 2023-03-02 09:00:00 "
                            "via G96"));
    table._set_object_filter("");
    QCOMPARE(shown_stations(summary), (QStringList{"F51", "G96", "T05"}));
    // With both objects shown the headline has one line for each, hence a single line break.
    QCOMPARE(summary.headline()->text().count('\n'), 1);
    // A hidden window catches up when it comes back; a cleared table empties it.
    summary.tool_window()->close();
    table._set_object_filter("2023 cd2");
    summary.show_window();
    QCOMPARE(shown_stations(summary), QStringList{"T05"});
    table.clear();
    QCOMPARE(summary.proxy().rowCount(), 0);
    QCOMPARE(summary.headline()->text(), QStringLiteral("No run yet: the summary fills when a run has rows."));
  }

  // The Window menu opens it; its title, columns and cells follow the language.
  void menu_entry_and_language() {
    LayoutWindow w({.recording_dialogs = true});
    w.gui->parts().table._display_rows_in_table(two_object_rows(), RowLines{});
    QAction* entry = nullptr;
    for (QAction* menu : w.gui->menuBar()->actions()) {
      // An action of the menu bar without a menu gives an empty list, so no null menu is walked.
      // The entry is found by its English text, so this has to come before the switch to German.
      for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>{})
        if (action->text() == "Station summary") entry = action;
    }
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    entry->trigger();
    StationSummaryWindow& summary = summary_of(*w.gui);
    QWidget* window = summary.tool_window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowType(), Qt::Tool);
    QCOMPARE(window->windowTitle(), QStringLiteral("Station summary"));
    // Both helpers ask the proxy anew on each call, so the same lookup shows the texts before and
    // after the language changes.
    const auto header = [&](int column) { return summary.proxy().headerData(column, Qt::Horizontal).toString(); };
    const auto cell = [&](int row, int column) { return summary.proxy().data(summary.proxy().index(row, column)).toString(); };
    QCOMPARE(header(StationSummaryModel::RESULT), QStringLiteral("Result"));
    QCOMPARE(cell(1, StationSummaryModel::RESULT), QStringLiteral("lost by 23:00:00"));
    w.gui->parts().context.set_language(QStringLiteral("de"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Stationsübersicht"));
    QCOMPARE(header(StationSummaryModel::RESULT), QStringLiteral("Ergebnis"));
    QCOMPARE(cell(1, StationSummaryModel::RESULT), QStringLiteral("verloren um 23:00:00"));
    // F51's two rows took 36 and 35 hours from observation to submission, so the median is 35.5,
    // written with a decimal comma in German.
    QCOMPARE(cell(0, StationSummaryModel::MEDIAN_DELAY), QStringLiteral("35,5 h"));
    QVERIFY(summary.headline()->text().startsWith(QStringLiteral("2023 AB1, Opposition #1: Entdeckungsopposition")));
  }
};

VEMORA_REGISTER_TEST(StationSummaryWindowTest);
#include "station_summary_window_test.moc"
