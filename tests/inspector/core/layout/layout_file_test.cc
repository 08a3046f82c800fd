// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <fstream>
#include <thread>

#include <QTemporaryDir>
#include <QTest>

#include "inspector/core/layout/layout_file.h"
#include "inspector/core/table/table_columns.h"
#include "tests/base/scoped_file_size_limit.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Follows the saved window layout from the choice of its places on disk, through collecting,
// writing and reading, to the restored settings. A snapshot is collected into JSON and written to
// every location; on the next start the newest sound file is chosen, and its values are taken over
// one by one, with defaults where a value does not fit. The tests work on real files in temporary
// folders, and the helpers here write, read and list them. Since the newest file wins, several
// tests depend on the order and time of their writes.
void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
  // Binary mode keeps the bytes as they are on disk, so a comparison also notices changed line
  // breaks.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so the names are sorted to make comparisons stable.
  std::sort(out.begin(), out.end());
  return out;
}

// A value nested `depth` levels deep inside an otherwise sound layout.
std::string deep_layout(int depth) {
  // Equal numbers of opening and closing brackets keep the text valid JSON, so depth is the one
  // reason to refuse it. The enclosing object adds a level to `depth`.
  return R"({"font_size": 9, "number_history": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// The starting point for completeness, whose rows change or remove one key. It must itself pass,
// which the row with "{}" checks; without that, a refused row would prove nothing.
json complete_layout() {
  return json{
      {"layout_mode", "embedded_workspace"},
      {"geometry", "1460x900"},
      {"geometry_full", "1460x900+10+40"},
      {"input_window_geometry", "640x360+12+12"},
      {"wamo_result_window_geometry", "640x360+664+12"},
      {"output_window_geometry", "1292x360+12+384"},
      {"font_size", 9},
      {"display_columns", default_table_display_columns()},
  };
}

}  // namespace

class LayoutFileTest : public QObject {
  Q_OBJECT

 private slots:
  void locations_in_order_without_duplicates() {
    LayoutLocationInputs in;
    in.local_app_data = "/appdata";
    in.home = "/home/u";
    in.program_dir = "/opt/vemora";
    // Equal to home on purpose, so that two of the places fall together and the list must drop
    // one.
    in.working_dir = "/home/u";
    auto locations = layout_file_locations(in);
    QCOMPARE(locations.size(), size_t(4));
    QCOMPARE(locations[0].path, fs::path("/appdata/wamo/vemora_gui_layout.json"));
    // The two places with a folder of their own are preferred; those next to the program and in
    // the working folder are not, and their file name starts with a dot.
    QVERIFY(locations[0].preferred);
    QCOMPARE(locations[1].path, fs::path("/home/u/.wamo/vemora_gui_layout.json"));
    QVERIFY(locations[1].preferred);
    QCOMPARE(locations[2].path, fs::path("/opt/vemora/.vemora_gui_layout.json"));
    QVERIFY(!locations[2].preferred);
    // The working folder equals home here, so location 5 repeats location 4.
    QCOMPARE(locations[3].path, fs::path("/home/u/.vemora_gui_layout.json"));

    LayoutLocationInputs without_appdata;
    without_appdata.home = "/home/u";
    // Without an application data folder its entry is left out, not built from an empty path, and
    // the home folder moves to the front.
    QCOMPARE(layout_file_locations(without_appdata).front().path, fs::path("/home/u/.wamo/vemora_gui_layout.json"));
  }

  void installed_program_keeps_its_layout_out_of_bin() {
    QTemporaryDir dir;
    const fs::path prefix = dir.path().toStdString();
    fs::create_directories(prefix / "bin");
    // This folder next to "bin" marks an installed program. "portable" has the same neighbour and
    // is still accepted, so the folder name "bin" counts as well.
    fs::create_directories(prefix / "share" / "vemora");
    fs::create_directories(prefix / "portable");
    QVERIFY(!layout_program_dir(prefix / "bin").has_value());
    QCOMPARE(layout_program_dir(prefix / "portable").value(), prefix / "portable");
    // An unknown program folder gives no place, rather than one relative to the working folder.
    QVERIFY(!layout_program_dir(fs::path()).has_value());
  }

  void collect_writes_every_key_in_order() {
    LayoutSnapshot s;
    s.window_geometry_full = "1500x950+5+6";
    // One panel has a rectangle, one has none, and the result panel is not listed at all; the last
    // two must be filled from defaults.
    s.panels = {{"input_window", Rect{12, 12, 700, 380}, true}, {"output_window", std::nullopt, false}};
    s.display_columns = {"observation_utc", "delta"};
    // Given with "delta" first, but written in the order of display_columns, as the check on the
    // dump shows.
    s.column_widths = {{"delta", 99}, {"observation_utc", 150}};
    s.ui_language = "de";
    s.histories.number = {"433", "1 Ceres"};
    s.sort_direction = {{"delta", true}};
    auto j = collect_layout(s);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    // This order is not alphabetical, which is how a plain nlohmann::json would list its keys. The
    // layout must therefore stay in an ordered_json until it is written.
    const std::vector<std::string> expected{
        "layout_mode", "geometry", "geometry_full", "input_window_geometry", "wamo_result_window_geometry",
        "output_window_geometry", "input_window_visible", "wamo_result_window_visible", "output_window_visible",
        "font_size", "display_columns", "column_widths", "ui_language", "sync_positions", "satellite_only",
        "count_same_night_different_stations", "count_same_night_different_stations_layout_version",
        "enrich_mpec_object_info", "problem_rows_only", "table_filter_mode", "max_submission_delay_years",
        "rule_profile", "wamo_cache_enabled", "wamo_cache_layout_version", "wamo_cache_max_age_hours",
        "show_duplicate_report_automatically",
        "input_progress_threshold", "number_history", "file_history", "mpec_history", "number_history_limit",
        "file_history_limit", "mpec_history_limit", "sort_column", "sort_direction"};
    QCOMPARE(keys, expected);
    // The short form is cut from "1500x950+5+6" by dropping the position.
    QCOMPARE(j["geometry"].get<std::string>(), std::string("1500x950"));
    // The rectangle is given as x, y, width, height, while the text puts the size first: 12, 12,
    // 700, 380 becomes "700x380+12+12".
    QCOMPARE(j["input_window_geometry"].get<std::string>(), std::string("700x380+12+12"));
    QCOMPARE(j["wamo_result_window_geometry"].get<std::string>(), std::string("640x360+664+12"));
    QCOMPARE(j["output_window_geometry"].get<std::string>(), std::string("1292x360+12+384"));
    // A panel without a rectangle gets a default geometry but keeps its own visibility.
    QCOMPARE(j["output_window_visible"].get<bool>(), false);
    QCOMPARE(j["column_widths"].dump(), std::string(R"({"observation_utc":150,"delta":99})"));
    // The version has to be saved with the switch: on restore, a cache that is off without version
    // 2 is turned on again.
    QCOMPARE(j["wamo_cache_layout_version"].get<int>(), 2);
  }

  void text_is_indented_utf8() {
    LayoutSnapshot s;
    s.histories.file = {"/home/jörg/obs.txt"};
    const std::string text = layout_text(collect_layout(s));
    QVERIFY(text.find("\n  \"layout_mode\": \"embedded_workspace\",") != std::string::npos);
    QVERIFY(text.find("jörg") != std::string::npos);
  }

  void key_ignores_key_order() {
    nlohmann::ordered_json a{{"b", 1}, {"a", 2}};
    nlohmann::ordered_json b{{"a", 2}, {"b", 1}};
    QCOMPARE(layout_key(a), layout_key(b));
    // The key is compact JSON with sorted names, so two layouts with equal values give equal text
    // whatever order they were built in.
    QCOMPARE(layout_key(a), std::string(R"({"a":2,"b":1})"));
  }

  void read_accepts_a_byte_order_mark_and_rejects_the_rest() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    write_text(base / "bom.json", "\xEF\xBB\xBF{\"font_size\": 9}");
    write_text(base / "broken.json", "{\"font_size\": ");
    // Valid JSON, but a layout must be an object, so a list is refused.
    write_text(base / "list.json", "[1, 2]");
    // The length must be given, because the first byte is zero and the literal would otherwise end
    // there as an empty string.
    write_text(base / "binary.json", std::string("\0\xff\xfe{", 4));
    QCOMPARE((*read_layout_object(base / "bom.json"))["font_size"].get<int>(), 9);
    QVERIFY(!read_layout_object(base / "broken.json"));
    QVERIFY(!read_layout_object(base / "list.json"));
    QVERIFY(!read_layout_object(base / "binary.json"));
    QVERIFY(!read_layout_object(base / "missing.json"));
  }

  void first_save_writes_everywhere_and_the_newest_wins() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    std::vector<LayoutLocation> locations{{base / "a" / "wamo" / "layout.json", true},
                                          {base / "b" / ".wamo" / "layout.json", true},
                                          {base / "c" / "layout.json", false}};
    // Nothing exists yet: the first preferred location is chosen.
    QCOMPARE(resolve_layout_file(locations), locations[0].path);
    LayoutSnapshot s;
    // None of the folders exist yet, so writing has to create them; the count is the number of
    // files written.
    QCOMPARE(write_layout_everywhere(locations, collect_layout(s)).written, 3);
    for (const auto& loc : locations) QVERIFY(read_layout_object(loc.path));
    // Make the third file the newest; it is then the one read at start.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write_text(locations[2].path, R"({"font_size": 12})");
    // This location is not preferred, so the time of a sound file outweighs the preference.
    QCOMPARE(resolve_layout_file(locations), locations[2].path);
    // A newer but damaged file does not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write_text(locations[1].path, "{not json");
    QCOMPARE(resolve_layout_file(locations), locations[2].path);
  }

  void nesting_depth_decides_what_is_read() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    write_text(base / "deep.json", deep_layout(200000));
    // 511 brackets and the object around them make 512 levels, the deepest that is read; the next
    // file has 513 and is refused.
    write_text(base / "at_limit.json", R"({"x": )" + std::string(511, '[') + std::string(511, ']') + "}");
    write_text(base / "one_past.json", R"({"x": )" + std::string(512, '[') + std::string(512, ']') + "}");
    QVERIFY(read_layout_file(base / "deep.json").too_deep);
    // A file that nests too deep delivers no data, so a caller can tell it apart from a damaged
    // file by the flag alone.
    QVERIFY(!read_layout_file(base / "deep.json").data);
    QVERIFY(read_layout_file(base / "at_limit.json").data);
    QVERIFY(read_layout_file(base / "one_past.json").too_deep);
    // Brackets inside texts are no nesting.
    write_text(base / "texts.json", R"({"file_history": [")" + std::string(100000, '[') + R"("]})");
    QVERIFY(read_layout_file(base / "texts.json").data);
    // A missing file is not reported as too deep; otherwise there would be an attempt to set it
    // aside.
    QVERIFY(!read_layout_file(base / "missing.json").too_deep);
  }

  // The newest candidate nests too deep: it goes aside as ".bad" and the
  // next candidate is the layout file; with no other the defaults apply.
  void deep_candidate_is_set_aside_and_never_read_again() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    std::vector<LayoutLocation> locations{{base / "a" / "layout.json", true}, {base / "b" / "layout.json", false}};
    // Written before the pause so that the deep file is the newer one and is looked at first.
    write_text(locations[1].path, R"({"font_size": 12})");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string deep = deep_layout(200000);
    write_text(locations[0].path, deep);
    std::vector<std::string> log;
    const LayoutLog record = [&log](const std::string& line) { log.push_back(line); };
    // One call both moves the deep file away and returns the next sound candidate.
    QCOMPARE(resolve_layout_file(locations, record), locations[1].path);
    const fs::path bad = base / "a" / "layout.json.bad";
    QCOMPARE(log, std::vector<std::string>{"layout: " + locations[0].path.string() +
                                           " nests deeper than 512 levels; set aside as " + bad.string() +
                                           ", default layout"});
    QCOMPARE(names_in(base / "a"), std::vector<std::string>{"layout.json.bad"});
    // The set-aside file keeps its full content, so nothing the user had is lost.
    QCOMPARE(read_text(bad), deep);
    log.clear();
    // The second start finds no file at the first place and logs nothing, which shows that the
    // ".bad" file is not a candidate.
    QCOMPARE(resolve_layout_file(locations, record), locations[1].path);
    QVERIFY(log.empty());

    // A second deep file replaces the first one set aside; a folder in the
    // way keeps it where it is, and the log says why.
    write_text(locations[0].path, deep_layout(1000));
    QCOMPARE(resolve_layout_file(locations, record), locations[1].path);
    QCOMPARE(read_text(bad), deep_layout(1000));
    write_text(locations[1].path, deep);
    // A file cannot be renamed onto a folder, so setting aside must fail here.
    fs::create_directories(base / "b" / "layout.json.bad" / "inside");
    log.clear();
    // Neither place has a sound file now, so the first preferred place is returned although
    // nothing is there.
    QCOMPARE(resolve_layout_file(locations, record), locations[0].path);
    QCOMPARE(log, std::vector<std::string>{"layout: " + locations[1].path.string() +
                                           " nests deeper than 512 levels; could not be set aside: Is a directory"});
  }

  // A full disk: every location keeps its old file whole, no temporary file
  // stays behind, and each failure names its file.
  void failed_write_keeps_the_old_files_and_names_them() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    std::vector<LayoutLocation> locations{{base / "a" / "layout.json", true}, {base / "b" / "layout.json", false}};
    // The old content is short, and both places have one, so a partly written layout could not be
    // mistaken for it.
    for (const auto& loc : locations) write_text(loc.path, R"({"font_size": 12})");
    // Declared outside the block because the result is checked after the limiting object has been
    // destroyed.
    LayoutWrite write;
    {
      vemora::testing_support::ScopedFileSizeLimit full(512);
      write = write_layout_everywhere(locations, collect_layout(LayoutSnapshot{}));
    }
    QCOMPARE(write.written, 0);
    // One failure per location in the order of the list; the error at the first does not stop the
    // attempt at the second.
    QCOMPARE(write.failures, (std::vector<std::string>{"cannot write " + locations[0].path.string() + ": File too large",
                                                       "cannot write " + locations[1].path.string() + ": File too large"}));
    for (const auto& loc : locations) {
      QCOMPARE(read_text(loc.path), std::string(R"({"font_size": 12})"));
      // Looks at the whole folder and not just the layout file, so a leftover temporary file would
      // show up here.
      QCOMPARE(names_in(loc.path.parent_path()), std::vector<std::string>{"layout.json"});
    }
  }

  void unwritable_location_is_skipped() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    // A file where a folder is needed makes creating the path fail whatever rights the test runs
    // with.
    write_text(base / "blocker", "a file, not a folder");
    std::vector<LayoutLocation> locations{{base / "blocker" / "wamo" / "layout.json", true},
                                          {base / "ok" / "layout.json", false}};
    // Neither layout file exists, and the first place is the preferred one. It is still passed
    // over, since its folder cannot be made.
    QCOMPARE(resolve_layout_file(locations), locations[1].path);
    QCOMPARE(write_layout_everywhere(locations, collect_layout(LayoutSnapshot{})).written, 1);
    QVERIFY(!fs::exists(locations[0].path));
  }

  void completeness_data() {
    // A JSON object laid over the complete layout; a value of null stands for a missing key.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("complete");
    QTest::newRow("complete") << "{}" << true;
    QTest::newRow("window too small") << R"({"geometry": "800x600"})" << false;
    // 900x170 is still accepted, so the minimum itself belongs to the valid sizes.
    QTest::newRow("smallest window that counts") << R"({"geometry": "900x170"})" << true;
    QTest::newRow("geometry not a text") << R"({"geometry": 1460})" << false;
    QTest::newRow("font size a text") << R"({"font_size": "9"})" << false;
    QTest::newRow("panel below its minimum") << R"({"output_window_geometry": "600x200+12+384"})" << false;
    QTest::newRow("panel geometry missing") << R"({"input_window_geometry": null})" << false;
    // The marker for all columns may stand as a plain text in place of a list.
    QTest::newRow("columns #all") << R"({"display_columns": "#all"})" << true;
    // A repeated, unknown or missing column makes the whole layout incomplete, not just the list.
    QTest::newRow("columns with a repeat") << R"({"display_columns": ["delta", "delta"]})" << false;
    QTest::newRow("unknown column") << R"({"display_columns": ["delta", "colour"]})" << false;
    QTest::newRow("empty columns") << R"({"display_columns": []})" << false;
  }
  void completeness() {
    QFETCH(QString, change);
    QFETCH(bool, complete);
    json data = complete_layout();
    const json changes = json::parse(change.toStdString());
    for (const auto& [key, value] : changes.items()) {
      if (value.is_null()) {
        // The key is taken out rather than set to null, so the test covers an absent entry.
        data.erase(key);
      } else {
        data[key] = value;
      }
    }
    QCOMPARE(layout_is_complete(data), complete);
  }

  void restore_takes_values_of_the_right_type() {
    json data = json::parse(
        R"({)"
        R"("font_size": 11, "ui_language": "de", "sync_positions": false, "satellite_only": "no",)"
        R"("problem_rows_only": false, "show_duplicate_report_automatically": true,)"
        R"("count_same_night_different_stations": true, "count_same_night_different_stations_layout_version": 2,)"
        R"("enrich_mpec_object_info": false, "wamo_cache_enabled": false, "wamo_cache_layout_version": 2,)"
        R"("input_progress_threshold": 0, "table_filter_mode": "late", "max_submission_delay_years": 2.5,)"
        R"("rule_profile": "custom", "number_history_limit": 2, "file_history_limit": 0,)"
        R"("number_history": ["433", "  1   Ceres ", "433", 99, "", "2024 AB"],)"
        R"("file_history": ["/tmp/a.txt", " /tmp/b.txt ", "/tmp/a.txt"],)"
        R"("geometry": "1400x880", "geometry_full": "1400x880+3+4",)"
        R"("sort_column": "delta", "sort_direction": {"delta": true, "nonsense": true, "ra": 1})"
        R"(})");
    InspectorSettings st;
    Histories h;
    RestoredLayout r = restore_layout_values(data, st, h);
    QCOMPARE(*r.font_size, 11);
    QCOMPARE(*r.ui_language, std::string("de"));
    QCOMPARE(st.sync_positions, false);
    QCOMPARE(st.satellite_only, true);
    QCOMPARE(st.show_duplicate_report_automatically, true);
    QCOMPARE(st.count_same_night_different_stations, true);
    QCOMPARE(st.enrich_mpec_object_info, false);
    QCOMPARE(st.wamo_cache_enabled, false);
    QCOMPARE(st.input_progress_threshold, 0);
    QCOMPARE(st.table_filter_mode, std::string("late"));
    QCOMPARE(st.problem_rows_only, false);
    QCOMPARE(st.max_submission_delay_years, 2.5);
    QCOMPARE(st.rule_profile, std::string("custom"));
    QCOMPARE(h.number, (std::vector<std::string>{"433", "1 Ceres"}));
    QCOMPARE(h.file, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
    // The geometry with a position wins over the shorter one when both are there.
    QCOMPARE(*r.window_geometry, std::string("1400x880+3+4"));
    QCOMPARE(*r.sort_column, std::string("delta"));
    QCOMPARE(r.sort_direction, (std::map<std::string, bool>{{"delta", true}}));
  }

  void migrations_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("cache");
    QTest::addColumn<bool>("nights");
    QTest::addColumn<double>("delay");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("threshold");
    // "Off" counts only when version 2 stands beside it; without the version the cache starts
    // switched on.
    QTest::newRow("cache off without version starts with the cache on")
        << R"({"wamo_cache_enabled": false})" << true << false << 0.0 << "standard" << 1000;
    QTest::newRow("cache off with version 2 stays off")
        << R"({"wamo_cache_enabled": false, "wamo_cache_layout_version": 2})" << false << false << 0.0 << "standard"
        << 1000;
    // The same rule the other way round: without its version an "on" for the nights is not taken
    // over.
    QTest::newRow("night rule without version is off")
        << R"({"count_same_night_different_stations": true})" << true << false << 0.0 << "standard" << 1000;
    // The delay is compared with 10 with some tolerance, so 10.00005 still counts. Profile and
    // delay are both reset, the delay to 0.
    QTest::newRow("old Eros profile becomes standard")
        << R"({"rule_profile": "standard_433", "max_submission_delay_years": 10.00005})" << true << false << 0.0
        << "standard" << 1000;
    // A delay of 8 is clearly not 10, so the profile is taken as the user's own choice and both
    // values stay.
    QTest::newRow("Eros profile with another delay is kept")
        << R"({"rule_profile": "standard_433", "max_submission_delay_years": 8})" << true << false << 8.0
        << "standard_433" << 1000;
    QTest::newRow("negative delay and threshold are refused")
        << R"({"max_submission_delay_years": -1, "input_progress_threshold": -5})" << true << false << 0.0
        << "standard" << 1000;
  }
  void migrations() {
    QFETCH(QString, data);
    QFETCH(bool, cache);
    QFETCH(bool, nights);
    QFETCH(double, delay);
    QFETCH(QString, profile);
    QFETCH(int, threshold);
    InspectorSettings st;
    // These three start at values other than the defaults. A row that lacks a key thus proves that
    // the restore puts the default in, and does not leave what was there.
    st.wamo_cache_enabled = false;
    st.count_same_night_different_stations = true;
    st.input_progress_threshold = 7;
    Histories h;
    restore_layout_values(json::parse(data.toStdString()), st, h);
    QCOMPARE(st.wamo_cache_enabled, cache);
    QCOMPARE(st.count_same_night_different_stations, nights);
    QCOMPARE(st.max_submission_delay_years, delay);
    QCOMPARE(QString::fromStdString(st.rule_profile), profile);
    QCOMPARE(st.input_progress_threshold, threshold);
  }

  void unsound_setting_values_fall_back_and_the_next_save_is_sound() {
    // The four numbers are what the next save must contain after the text in `data` was restored.
    struct Case {
      const char* data;
      int number_limit;
      int file_limit;
      int threshold;
      double delay;
    };
    const Case cases[] = {
        {R"({"number_history_limit": -4, "file_history_limit": "x", "input_progress_threshold": "abc",)"
         R"( "max_submission_delay_years": -3})",
         30, 30, 1000, 0.0},
        {R"({"number_history_limit": 7.5, "file_history_limit": 5000000000, "input_progress_threshold": null,)"
         R"( "max_submission_delay_years": "2.5"})",
         30, 30, 1000, 0.0},
        {R"({"number_history_limit": 0, "file_history_limit": 3, "input_progress_threshold": 0,)"
         R"( "max_submission_delay_years": true})",
         0, 3, 0, 0.0},
    };
    for (const Case& c : cases) {
      InspectorSettings st;
      Histories h;
      restore_layout_values(json::parse(c.data), st, h);
      LayoutSnapshot snapshot;
      snapshot.settings = st;
      // The values go through the written text and are parsed again, so the check covers what
      // reaches the file and not just the settings in memory.
      const json saved = json::parse(layout_text(collect_layout(snapshot)));
      QCOMPARE(saved["number_history_limit"].get<int>(), c.number_limit);
      QCOMPARE(saved["file_history_limit"].get<int>(), c.file_limit);
      QCOMPARE(saved["input_progress_threshold"].get<int>(), c.threshold);
      QVERIFY(saved["max_submission_delay_years"].is_number());
      QCOMPARE(saved["max_submission_delay_years"].get<double>(), c.delay);
      QCOMPARE(saved["rule_profile"].get<std::string>(), std::string("standard"));
    }
    // NaN and numbers beyond a double are no JSON: such a file is not a
    // layout at all and the defaults stay.
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "layout.json";
    for (const char* delay : {"NaN", "1e400"}) {
      // Opening the stream anew empties the file, and the temporary closes it before the read, so
      // the two values do not mix.
      std::ofstream(file) << R"({"font_size": 11, "max_submission_delay_years": )" << delay << "}";
      QVERIFY(!read_layout_object(file));
    }
  }

  void problem_filter_sets_problem_rows_only() {
    InspectorSettings st;
    Histories h;
    // The filter mode wins over the explicit false, which keeps the two settings from
    // contradicting each other.
    restore_layout_values(json::parse(R"({"table_filter_mode": "problem", "problem_rows_only": false})"), st, h);
    QVERIFY(st.problem_rows_only);
    // The same settings object is used again: an unknown mode is ignored, and the one from the
    // call before remains.
    restore_layout_values(json::parse(R"({"table_filter_mode": "sideways"})"), st, h);
    QCOMPARE(st.table_filter_mode, std::string("problem"));
  }

  void history_limits_apply_on_restore() {
    InspectorSettings st;
    Histories h;
    // The limit applies to the list from the same file, and the entries at the front are the ones
    // kept.
    restore_layout_values(json::parse(R"({"number_history_limit": 2, "number_history": ["1", "2", "3"]})"), st, h);
    QCOMPARE(h.number, (std::vector<std::string>{"1", "2"}));
  }

  void older_column_lists_gain_night_and_loser_distance() {
    json old = json::array({"observation_utc", "submission_utc", "delta", "is_discovery", "reason"});
    json migrated = migrate_display_columns(old);
    // Each new column goes to its neighbours: observation_night between submission_utc and delta,
    // discovery_margin right after is_discovery.
    QCOMPARE(migrated.dump(), std::string(R"(["observation_utc","submission_utc","observation_night","delta",)"
                                          R"("is_discovery","discovery_margin","reason"])"));
    // With no neighbour to go by, both new columns are put at the end, and the order of the old
    // list stays.
    json without_neighbours = json::array({"reason"});
    QCOMPARE(migrate_display_columns(without_neighbours).dump(),
             std::string(R"(["reason","observation_night","discovery_margin"])"));
    // The marker already covers the new columns, so nothing is added to it.
    QCOMPARE(migrate_display_columns(json::array({"#all"})).dump(), std::string(R"(["#all"])"));
  }

  void display_columns_resolution() {
    ColumnContext plain;
    // The list lacks "delta". It is added, and the result is "delta", "ra", "reason", not the
    // order given.
    QCOMPARE(resolve_display_columns(json::array({"reason", "ra"}), plain),
             (std::vector<std::string>{"delta", "ra", "reason"}));
    // Once "delta" is in the list, the order chosen by the user is kept as it is.
    QCOMPARE(resolve_display_columns(json::array({"reason", "delta", "ra"}), plain),
             (std::vector<std::string>{"reason", "delta", "ra"}));
    // The second flag adds the column "mpec_diff" at the end, although the list does not name it.
    ColumnContext mpec{false, true};
    QCOMPARE(resolve_display_columns(json::array({"reason", "delta"}), mpec),
             (std::vector<std::string>{"reason", "delta", "mpec_diff"}));
    // A null value stands for no saved choice and gives the 22 default columns, which leave out
    // "object".
    std::vector<std::string> defaults = resolve_display_columns(json(), plain);
    QCOMPARE(defaults.size(), size_t(22));
    QCOMPARE(defaults.front(), std::string("observation_utc"));
    QVERIFY(std::find(defaults.begin(), defaults.end(), "object") == defaults.end());
    // The first flag is set here, and the full list then begins with "object_marker".
    ColumnContext several{true, false};
    QCOMPARE(resolve_display_columns(json("#all"), several).front(), std::string("object_marker"));
    // Blanks around a column name are cut off before it is looked up, so " ra " is still found.
    QCOMPARE(resolve_display_columns(json::array({" ra ", "delta"}), plain), (std::vector<std::string>{"ra", "delta"}));
  }
};

VEMORA_REGISTER_TEST(LayoutFileTest);
#include "layout_file_test.moc"
