// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "engine/run/row_json.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/input/input_panel.h"
#include "inspector/loading/file_load.h"
#include "inspector/run/run_control.h"
#include "inspector/table/result_table.h"
#include "inspector/table/result_table_model.h"
#include "inspector/vemora_gui.h"
#include "tests/cli/cli_process.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

// The command line and the window read the same file against the same
// simulator: every row the window holds, with its night and reason, is the
// row the command line writes, and the table's Night column is the CSV's.
using namespace vemora::inspector;
namespace fs = std::filesystem;
using nlohmann::ordered_json;
using vemora::sim::testing::SimProcess;

namespace {

// Runs one input file through the window and then through the command line against the same
// simulator, and compares the two row by row. start_sim picks the data the simulator serves,
// run_window returns the rows, warnings and Night cells along with the settings in force, and
// run_cli turns those settings into flags. The window therefore has to run first. The runs share
// one temporary directory, and the window is steered by environment variables of the whole
// process, so directories are emptied and addresses set again for each case.
const fs::path DEMO = fs::path(VEMORA_DEMO_DIR);
// Kept relative because it is appended to both the demo directory and the simulator's own; an
// absolute path would replace the left side of the join.
const fs::path OBSERVATORY_LIST = fs::path("mpc") / "site" / "iau" / "lists" / "ObsCodes.html";

// Two F51 lines at 23:00 and 08:00 UTC of one Hawaiian night.
const std::string STRADDLE =
    "     K24Q99Z  C2024 08 06.95833 12 34 56.78 +12 34 56.7          18.5 V      F51\n"
    "     K24Q99Z  C2024 08 07.33333 12 35 56.78 +12 35 56.7          18.6 V      F51\n";

// Without the keys that say where a line came from: each front end names its own source.
ordered_json without_origin(ordered_json row) {
  // The row is taken by value, so the caller's copy keeps its origin for messages. Erasing a key
  // that is absent does nothing.
  for (const char* key : {"input_origin", "input_source", "input_line_number"}) row.erase(key);
  return row;
}

// nights[i] belongs to rows[i]; the test checks that the lengths match before relying on it.
struct CliOutput {
  std::vector<ordered_json> rows;
  ordered_json summary;
  std::vector<std::string> nights;  // the CSV's Night column, row by row
};

class CliWindowRowsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  fs::path work() const { return fs::path(dir_.path().toStdString()); }

  // The simulator over the demo data, or over `lines` with the demo's observatory list.
  std::unique_ptr<SimProcess> start_sim(const std::string& lines) {
    if (lines.empty()) return std::make_unique<SimProcess>(std::vector<std::string>{"--data", DEMO.string()});
    const fs::path data = work() / "sim_data";
    fs::create_directories((data / OBSERVATORY_LIST).parent_path());
    // The target may remain from an earlier call in the same directory, and without
    // overwrite_existing the copy would throw.
    fs::copy_file(DEMO / OBSERVATORY_LIST, data / OBSERVATORY_LIST, fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the lines are on disk before
    // the simulator starts.
    std::ofstream(data / "lines.txt", std::ios::binary) << lines;
    return std::make_unique<SimProcess>(std::vector<std::string>{"--data", data.string()});
  }

  CliOutput run_cli(const SimProcess& sim, const fs::path& input, const InspectorSettings& settings) {
    const fs::path cli_dir = work() / "cli";
    // Output left by the previous case must not be read as this one's if the command writes
    // nothing.
    fs::remove_all(cli_dir);
    fs::create_directories(cli_dir / "root");
    // The delay is printed with 17 significant digits, enough for a double to survive the trip
    // through text; a rounded limit could let the two sides judge a borderline row differently.
    std::vector<std::string> args = {"--input-file", input.string(), "--no-cache", "--rows-json", "rows.jsonl",
                                     "--max-submission-delay-years",
                                     QString::number(settings.max_submission_delay_years, 'g', 17).toStdString()};
    if (!settings.satellite_only) args.push_back("--no-satellite-filter");
    if (settings.count_same_night_different_stations) args.push_back("--count-two-stations-one-night");
    const auto r = vemora::cli::testing::run_cli(
        args, vemora::cli::testing::sim_environment(sim.port(), cli_dir / "root"), cli_dir);
    // A failure is only reported here; the test itself fails later on the missing or differing
    // rows.
    if (r.exit_code != 0) qWarning("vemora_cli: %d %s", r.exit_code, r.err.c_str());
    CliOutput out;
    std::istringstream lines(vemora::cli::testing::read_text(cli_dir / "rows.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      ordered_json object = ordered_json::parse(line);
      // Lines of another type go to the summary, and if there are several the last one stays.
      if (object["type"] == "row") {
        out.rows.push_back(std::move(object));
      } else {
        out.summary = std::move(object);
      }
    }
    const auto csv = vemora::cli::testing::parse_csv(vemora::cli::testing::read_text(cli_dir / "wamo_results_table.csv"));
    // Index 0 is the header line, and column 2 is compared as the night. at() throws on a short
    // record instead of reading past its end.
    for (std::size_t i = 1; i < csv.size(); ++i) out.nights.push_back(csv[i].at(2));
    return out;
  }

  // The rows of the window's run of `input`, loaded as the user loads a file.
  struct WindowOutput {
    std::vector<ordered_json> rows;
    std::vector<std::string> warnings;
    // Keyed by index into rows, not by place in the table, so the lookup holds in whatever order
    // the table shows them.
    std::map<int, std::string> night_cells;  // the table's Night column by row index
    int winners = 0;
  };
  WindowOutput run_window(const SimProcess& sim, const fs::path& input, InspectorSettings* settings_out) {
    // Set before the window opens and overwriting old values, because each case has a simulator of
    // its own.
    for (const auto& [name, value] : testing::sim_service_addresses(testing::sim_base_url(sim)))
      ::setenv(name, value.c_str(), 1);
    const fs::path root = work() / "window_root";
    fs::remove_all(root);
    fs::create_directories(root);
    ::setenv("VEMORA_ROOT", root.string().c_str(), 1);
    testing::clear_wamo_cache_variables();
    auto dialogs = std::make_shared<testing::RecordingDialogs>();
    auto gui = testing::open_shown_window(work() / "layout.json",
                                          [&](VemoraGui& g) { g.parts().context.set_dialogs(dialogs); });
    *settings_out = gui->parts().context.settings();

    QSignalSpy finished(&gui->parts().run, &RunControl::run_finished);
    gui->parts().input.file_entry()->setEditText(QString::fromStdString(input.string()));
    gui->parts().file_load._load_file();
    WindowOutput out;
    // wait() counts only signals that arrive while it runs. After two minutes the result goes back
    // without rows, which fails the comparison with the command line's rows.
    if (!finished.wait(120000)) return out;
    const RunControl& run = gui->parts().run;
    for (const auto& row : *run.rows()) {
      out.rows.push_back(vemora::row_json(row));
      if (row.is_discovery) ++out.winners;
    }
    if (run.result()) out.warnings = run.result()->warnings;
    // The table shows its rows a chunk at a time; every one is wanted here.
    const ResultTableModel& model = gui->parts().table.model();
    // On a timeout the night cells stay empty, and the test then fails at the first row it looks
    // up.
    if (!QTest::qWaitFor([&] { return model.rendered() == static_cast<int>(model.held().size()); }, 30000)) return out;
    const int night = table_column_index("observation_night");
    // row_index_at() turns a table position into the index the row has in run.rows(), which is the
    // key the test uses.
    for (int r = 0; r < model.rendered(); ++r)
      out.night_cells[model.row_index_at(r)] = model.data(model.index(r, night)).toString().toStdString();
    return out;
  }

 private slots:
  void window_rows_are_the_command_lines_rows() {
    struct Case {
      const char* name;
      std::string sim_lines;  // empty: the demo data
      fs::path input;         // empty: `sim_lines` as a file
      std::vector<std::string> nights;  // when given: the nights both must show
      int winners;                      // when nights are given: the winners both must name
    };
    // Only the last case names its nights. Its second line is dated 7 August in UTC, yet both
    // lines must show 2024-08-06, since they belong to one local night.
    const std::vector<Case> cases = {
        {"2024 PT5", "", DEMO / "NEOs.jl_2024PT5.txt", {}, 0},
        {"2024 BX1", "", DEMO / "NEOs.jl_2024BX1.txt", {}, 0},
        {"D29 submission", "", DEMO / "D29_2025-11-13_submission.txt", {}, 0},
        {"F51 across local midnight", STRADDLE, {}, {"2024-08-06", "2024-08-06"}, 0},
    };
    for (const Case& c : cases) {
      // Lives until the end of the loop body, so both runs get their answers from the same
      // process.
      std::unique_ptr<SimProcess> sim = start_sim(c.sim_lines);
      fs::path input = c.input;
      if (input.empty()) {
        input = work() / "straddle.txt";
        std::ofstream(input, std::ios::binary) << c.sim_lines;
      }
      InspectorSettings settings;
      // Fills settings, which the next call passes on; in the other order the command line would
      // run with the defaults.
      const WindowOutput window = run_window(*sim, input, &settings);
      const CliOutput cli = run_cli(*sim, input, settings);

      // Two empty results would compare as equal, so at least one row is required first.
      QVERIFY2(!cli.rows.empty(), c.name);
      // The loop below indexes the window's rows by the command line's count, so the sizes must
      // match before it starts.
      QVERIFY2(window.rows.size() == cli.rows.size(),
               qPrintable(QString("%1: window %2 rows, command line %3")
                              .arg(c.name)
                              .arg(window.rows.size())
                              .arg(cli.rows.size())));
      QCOMPARE(cli.nights.size(), cli.rows.size());
      for (std::size_t i = 0; i < cli.rows.size(); ++i) {
        const ordered_json w = without_origin(window.rows[i]);
        const ordered_json l = without_origin(cli.rows[i]);
        // ordered_json keeps its keys in sequence and compares them that way, so the order of the
        // fields has to match too.
        QVERIFY2(w == l, qPrintable(QString("%1, row %2:\nwindow       %3\ncommand line %4")
                                        .arg(c.name)
                                        .arg(i)
                                        .arg(QString::fromStdString(w.dump()))
                                        .arg(QString::fromStdString(l.dump()))));
        // A missing cell means that the table did not show this row, even though the run produced
        // it.
        const auto cell = window.night_cells.find(static_cast<int>(i));
        QVERIFY2(cell != window.night_cells.end(), c.name);
        QVERIFY2(cell->second == cli.nights[i], qPrintable(QString("%1, row %2: table night %3, CSV night %4")
                                                               .arg(c.name)
                                                               .arg(i)
                                                               .arg(QString::fromStdString(cell->second))
                                                               .arg(QString::fromStdString(cli.nights[i]))));
      }
      // Both had the observatory list: neither fell back to UTC dates.
      QCOMPARE(window.warnings, cli.summary["warnings"].get<std::vector<std::string>>());
      // Equal warnings are not enough: if both sides had lost the list they would agree with each
      // other on the wrong nights.
      for (const std::string& warning : window.warnings)
        QVERIFY2(warning.find("Observatory list unavailable") == std::string::npos, warning.c_str());
      // The window's count comes from the rows marked as discovery, the other from the summary the
      // command line writes.
      QCOMPARE(window.winners, cli.summary["winner_count"].get<int>());
      if (!c.nights.empty()) {
        std::vector<std::string> nights;
        // Reading one side is enough here, because the loop above has already found the rows
        // equal.
        for (const auto& row : cli.rows) nights.push_back(row["observation_night"].get<std::string>());
        QCOMPARE(nights, c.nights);
        QCOMPARE(window.winners, c.winners);
      }
    }
  }
};

}  // namespace

VEMORA_REGISTER_TEST(CliWindowRowsTest);
#include "cli_window_rows_test.moc"
