// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "engine/cache/response_cache.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/core/menu/main_menu_entries.h"
#include "inspector/input/input_panel.h"
#include "inspector/menu/main_menu.h"
#include "inspector/settings/settings_commands.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
using vemora::inspector::testing::RecordingDialogs;
namespace fs = std::filesystem;

namespace {

// A window whose layout file starts with `layout` (none when empty); the
// recording dialogs are in place before the restore ends.
struct Window : testing::LayoutWindow {
  explicit Window(const nlohmann::json& layout = nlohmann::json())
      : LayoutWindow({.layout = layout, .recording_dialogs = true}) {
    // Gives the event loop a moment, so that work queued during start-up can run before a test
    // touches the menus.
    QTest::qWait(10);
  }
  InspectorContext& context() { return gui->parts().context; }
  InspectorSettings& settings() { return context().settings(); }
  MainMenu& menu() { return gui->parts().menu; }
  // The tests use the result without a check, so a wrong key would crash them. The warning puts
  // the key into the test output first.
  QAction* entry(const QString& key) {
    QAction* action = menu().entry(key);
    if (!action) qWarning("no menu entry %s", qPrintable(key));
    return action;
  }
  // What the bar shows: each menu's title and entries, "-" for a separator.
  std::vector<std::vector<QString>> shown() const {
    std::vector<std::vector<QString>> out;
    for (QAction* title : gui->menuBar()->actions()) {
      std::vector<QString> items{title->text()};
      // Relies on each action in the bar carrying a menu. Entry texts include the shortcut after a
      // tab, as in "Help\tF1".
      for (QAction* action : title->menu()->actions()) items.push_back(action->isSeparator() ? "-" : action->text());
      out.push_back(items);
    }
    return out;
  }
};

// Builds the expected bar from the menu definition and its texts, in the same form as
// Window::shown(). This finds entries that are lost, reordered or in the wrong language; the
// wording itself is held by the fixed strings in the tests.
std::vector<std::vector<QString>> expected_menus(const std::string& lang) {
  std::vector<std::vector<QString>> out;
  for (const auto& menu : main_menu_definition(false)) {
    std::vector<QString> items{QString::fromStdString(menu_text("labels", menu.key, lang))};
    for (const auto& entry : menu.entries) {
      if (entry.kind == MenuEntryKind::kSeparator) {
        items.push_back("-");
        continue;
      }
      QString label = QString::fromStdString(menu_text(entry.section, entry.key, lang));
      // The shortcut is part of the entry's text, separated by a tab. Entries without one get no
      // tab, or the comparison would fail.
      if (!entry.shortcut_text.empty()) label += "\t" + QString::fromStdString(entry.shortcut_text);
      items.push_back(label);
    }
    out.push_back(items);
  }
  return out;
}

// For tests that compare English wording or titles, so they do not depend on the language a window
// starts with by default.
nlohmann::json english_layout() { return {{"ui_language", "en"}}; }

// Points the response cache at a file of the test's own and takes the override back.
struct CachePath {
  fs::path path;
  // Creates the folder but not the cache file, so a test starts with a valid path at which nothing
  // exists yet.
  explicit CachePath(const QTemporaryDir& dir) : path(fs::path(dir.path().toStdString()) / "cache" / "wamo.sqlite") {
    fs::create_directories(path.parent_path());
    vemora::configure_wamo_cache(path.string());
  }
  // As a destructor this also runs when a failing check leaves the test early, so the next test
  // does not inherit a path in a deleted folder.
  ~CachePath() { vemora::configure_wamo_cache(std::string(" "), true, false); }
  // The += operator of a path appends plain characters, so "-wal" gives "wamo.sqlite-wal" beside
  // the cache file. The / operator would name something inside it.
  fs::path with(const char* suffix) const {
    fs::path p = path;
    p += suffix;
    return p;
  }
};

}  // namespace

// Triggers menu entries by their key in the real window and follows the effect into the settings,
// the saved layout file and the recorded dialogs. Each test opens its own window, so no setting
// carries over. The cache path is configured outside the window, which is why the tests that
// delete the cache also hold a CachePath.
class MainMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void menus_in_both_languages_keep_their_checks_across_a_switch() {
    Window w(english_layout());
    QCOMPARE(w.shown(), expected_menus("en"));
    QCOMPARE(w.shown()[0][1], QString("Run WAMO"));
    QCOMPARE(w.shown()[3][1], QString("Help\tF1"));
    QVERIFY(w.entry("satellite_only")->isChecked());
    QVERIFY(!w.entry("count_station_nights")->isChecked());
    // One entry starts checked and the other unchecked, so the two triggers move in opposite
    // directions. Both states then differ from the defaults, and a menu rebuilt from defaults
    // would be noticed after the language switch.
    w.entry("satellite_only")->trigger();
    w.entry("count_station_nights")->trigger();
    QVERIFY(!w.settings().satellite_only);
    QVERIFY(w.settings().count_same_night_different_stations);

    w.gui->parts().shell._set_ui_language("de");
    QCOMPARE(w.shown(), expected_menus("de"));
    QCOMPARE(w.shown()[0][0], QString("Datei"));
    QCOMPARE(w.shown()[2][4], QString("Max. Einsendeverzug"));
    QVERIFY(!w.entry("satellite_only")->isChecked());
    QVERIFY(w.entry("count_station_nights")->isChecked());
    QVERIFY(w.entry("cache_enabled")->isChecked());
    QVERIFY(w.entry("filter_all")->isChecked());
    // The menu object must still hold four menus; the English ones may not stay in its list beside
    // the German ones.
    QCOMPARE(w.menu().menus().size(), size_t(4));
  }

  // Ties the menu definition to the window: a feature named there must have been registered by the
  // time the window is up, otherwise its entry would stay disabled. Entries without a feature are
  // skipped.
  void every_feature_entry_has_its_concern_in_the_real_window() {
    Window w(english_layout());
    for (const MenuDefinition& menu : main_menu_definition(false)) {
      for (const MenuEntry& entry : menu.entries) {
        if (entry.feature.empty()) continue;
        const QString key = QString::fromStdString(entry.key);
        QVERIFY2(w.context().has_feature(QString::fromStdString(entry.feature)), qPrintable(key));
        QVERIFY2(w.entry(key)->isEnabled(), qPrintable(key));
      }
    }
  }

  void entries_of_features_wait_for_their_concern() {
    Window w(english_layout());
    struct Case {
      QString key;
      QString feature;
    };
    // The key of an entry and the name of its feature can differ: "help" waits for "quick_help",
    // and "help_tooltip" for "comprehensive_help".
    const std::vector<Case> cases{{"discovery_audit", "discovery_audit"},
                                  {"mpec_info", "mpec_info"},
                                  {"station_cache_missing_longitude", "stations_missing_longitude"},
                                  {"help", "quick_help"},
                                  {"help_tooltip", "comprehensive_help"}};
    for (const Case& c : cases) {
      // The window's own concerns registered these; take each away first.
      w.context().register_feature(c.feature, nullptr);
      QVERIFY2(!w.entry(c.key)->isEnabled(), qPrintable(c.key));
      int runs = 0;
      w.context().register_feature(c.feature, [&runs] { ++runs; });
      QVERIFY2(w.entry(c.key)->isEnabled(), qPrintable(c.key));
      w.entry(c.key)->trigger();
      QCOMPARE(runs, 1);
      // Also needed for the handler's sake: it refers to the counter of this loop pass, which ends
      // here, so it must not remain registered.
      w.context().register_feature(c.feature, nullptr);
      QVERIFY(!w.entry(c.key)->isEnabled());
    }
    // Registered before a language switch, still enabled after it.
    w.context().register_feature("faq", [] {});
    w.gui->parts().shell._toggle_language();
    QVERIFY(w.entry("faq")->isEnabled());
    QVERIFY(w.entry("run")->isEnabled());
    QVERIFY(w.entry("cache_info")->isEnabled());
  }

  void filter_entries_store_the_mode_save_and_apply() {
    Window w(english_layout());
    // Stand in for the table filter concern to see what the entries ask of it.
    w.context().register_feature("apply_table_filter", nullptr);
    // Without a handler for "apply_table_filter" the filter entries are disabled, so they follow
    // the same rule as other entries with a feature.
    QVERIFY(!w.entry("filter_late")->isEnabled());
    std::vector<std::string> applied;
    // Reads the mode at the moment of the call. The list compared below therefore also proves the
    // order: the new mode is stored before the filter is applied.
    w.context().register_feature("apply_table_filter",
                                 [&] { applied.push_back(w.settings().table_filter_mode); });
    // This entry sets both the mode "problem" and the separate flag, and takes the check away from
    // filter_all. Choosing filter_late below has to clear the flag again, or the two values would
    // contradict each other in the saved file.
    w.entry("problem_rows_only")->trigger();
    QVERIFY(w.settings().problem_rows_only);
    QVERIFY(w.entry("problem_rows_only")->isChecked());
    QVERIFY(!w.entry("filter_all")->isChecked());
    QCOMPARE(w.saved()["table_filter_mode"].get<std::string>(), std::string("problem"));
    QCOMPARE(w.saved()["problem_rows_only"].get<bool>(), true);
    w.entry("filter_late")->trigger();
    QVERIFY(!w.settings().problem_rows_only);
    QCOMPARE(w.saved()["table_filter_mode"].get<std::string>(), std::string("late"));
    QCOMPARE(w.saved()["problem_rows_only"].get<bool>(), false);
    QCOMPARE(applied, (std::vector<std::string>{"problem", "late"}));
    w.gui->parts().shell._toggle_language();
    QVERIFY(w.entry("filter_late")->isChecked());
  }

  void run_entry_starts_a_run_like_the_button() {
    Window w(english_layout());
    // With an empty input the run stops at its own check. The one "No input" warning therefore
    // shows that the entry reached the run.
    w.entry("run")->trigger();
    const auto warnings = w.dialogs->of_kind("warning");
    QCOMPARE(warnings.size(), size_t(1));
    QCOMPARE(warnings[0].title, QString("No input"));
  }

  void setting_dialogs_go_through_the_seam_and_save() {
    Window w(english_layout());
    std::vector<std::string> thirty;
    for (int i = 1; i <= 30; ++i) thirty.push_back(std::to_string(1000 + i));
    w.gui->parts().input.fields().histories().number = thirty;

    // The recording dialogs answer from this list; no value stands for a cancelled dialog. The
    // layout file is removed next, so that any save would show as a new file.
    w.dialogs->integers = {std::nullopt};
    fs::remove(w.file);
    w.entry("number_history_limit")->trigger();
    QCOMPARE(w.dialogs->shown.back().kind, QString("integer"));
    QCOMPARE(w.dialogs->shown.back().title, QString("History length"));
    QVERIFY(w.dialogs->shown.back().text.startsWith("Maximum entries for number history (0 = unlimited):\n\n"));
    QCOMPARE(w.dialogs->last_initial, 30.0);
    QCOMPARE(w.dialogs->last_minimum, 0.0);
    QVERIFY(!fs::exists(w.file));  // cancelled: nothing saved

    // Lowering the limit to 5 cuts the thirty entries at once, in the saved file and in the field.
    // The front of the list is kept, 1001 to 1005, since the newest entry stands first.
    w.dialogs->integers = {5};
    w.entry("number_history_limit")->trigger();
    QCOMPARE(w.saved()["number_history_limit"].get<int>(), 5);
    QCOMPARE(w.saved()["number_history"].get<std::vector<std::string>>(),
             (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005"}));
    QCOMPARE(w.gui->parts().input.number_entry()->count(), 5);

    // Zero is a real value here, meaning no limit, and must be saved as such and not be taken for
    // a cancelled dialog.
    w.dialogs->integers = {0};
    w.entry("file_history_limit")->trigger();
    QVERIFY(w.dialogs->shown.back().text.contains("30 keeps only the latest 30 file paths."));
    QCOMPARE(w.saved()["file_history_limit"].get<int>(), 0);

    w.dialogs->integers = {0};
    w.entry("input_progress_threshold")->trigger();
    QCOMPARE(w.dialogs->shown.back().title, QString("Input progress window threshold"));
    QCOMPARE(w.dialogs->last_initial, 1000.0);
    QCOMPARE(w.saved()["input_progress_threshold"].get<int>(), 0);

    w.dialogs->reals = {std::nullopt};
    w.entry("max_submission_delay")->trigger();
    QCOMPARE(w.dialogs->shown.back().kind, QString("real"));
    QCOMPARE(w.dialogs->shown.back().title, QString("Max. submission delay"));
    // Cancelling leaves the profile at "standard". Confirming 0.0 right after switches it to
    // "custom" although no delay is set, so it is the confirmation that counts, not the size of
    // the number.
    QCOMPARE(w.settings().rule_profile, std::string("standard"));
    w.dialogs->reals = {0.0};
    w.entry("max_submission_delay")->trigger();
    QCOMPARE(w.saved()["rule_profile"].get<std::string>(), std::string("custom"));
    QCOMPARE(w.saved()["max_submission_delay_years"].get<double>(), 0.0);
    w.dialogs->reals = {2.5};
    w.entry("max_submission_delay")->trigger();
    QCOMPARE(w.saved()["max_submission_delay_years"].get<double>(), 2.5);
    QCOMPARE(w.dialogs->of_kind("warning").size(), size_t(0));  // only at start-up
  }

  void check_entries_explain_and_save() {
    Window w(english_layout());
    struct Case {
      QString key;
      const char* layout_key;
      bool value_after;
      QString box;  // title of the explanation box, empty for none
      QString first_line;
    };
    // Each row gives the state after a single trigger, so false means that the setting starts
    // switched on. The name in the layout file may differ from the menu key, as with "mpec_enrich"
    // and "enrich_mpec_object_info".
    const std::vector<Case> cases{
        {"sync_positions", "sync_positions", false, "Set same position", "Set same position is now off."},
        {"mpec_enrich", "enrich_mpec_object_info", false, "Load extra MPC/SBX data for MPECs",
         "MPEC extra data is now off."},
        {"satellite_only", "satellite_only", false, "", ""},
        {"duplicate_report_auto", "show_duplicate_report_automatically", true, "", ""},
        {"count_station_nights", "count_same_night_different_stations", true, "", ""},
    };
    for (const Case& c : cases) {
      const size_t boxes = w.dialogs->shown.size();
      // With the old file gone, the value read below can only come from a save made by this
      // trigger.
      fs::remove(w.file);
      w.entry(c.key)->trigger();
      QCOMPARE(w.saved()[c.layout_key].get<bool>(), c.value_after);
      QCOMPARE(w.entry(c.key)->isChecked(), c.value_after);
      if (c.box.isEmpty()) {
        QCOMPARE(w.dialogs->shown.size(), boxes);
      } else {
        QCOMPARE(w.dialogs->shown.size(), boxes + 1);
        QCOMPARE(w.dialogs->shown.back().title, c.box);
        // Compares the first line of the box alone; section() with 0 and 0 returns the text up to
        // the first line break.
        QCOMPARE(w.dialogs->shown.back().text.section('\n', 0, 0), c.first_line);
      }
    }
  }

  void cache_switch_information_and_deletion() {
    Window w(english_layout());
    // Placed in the window's own temporary folder. It is declared after the window and therefore
    // goes first, while that folder still exists.
    CachePath cache(w.dir);

    w.entry("cache_enabled")->trigger();
    QVERIFY(!vemora::is_wamo_cache_enabled());
    QCOMPARE(w.saved()["wamo_cache_enabled"].get<bool>(), false);
    w.entry("cache_enabled")->trigger();
    QVERIFY(vemora::is_wamo_cache_enabled());

    w.entry("cache_info")->trigger();
    QCOMPARE(w.dialogs->shown.back().title, QString("WAMO cache"));
    QVERIFY(w.dialogs->shown.back().text.contains("\nPath: " + QString::fromStdString(cache.path.string()) + "\n"));
    // The folder is there but the cache file is not, and asking for information must not create
    // it: the deletion below relies on finding no file.
    QVERIFY(w.dialogs->shown.back().text.contains("\nExists: False\n"));

    // No file: one box, no question.
    size_t before = w.dialogs->shown.size();
    w.entry("cache_delete")->trigger();
    QCOMPARE(w.dialogs->shown.size(), before + 1);
    QCOMPARE(w.dialogs->shown.back().kind, QString("information"));
    QCOMPARE(w.dialogs->shown.back().text,
             "No WAMO cache file exists at:\n\n" + QString::fromStdString(cache.path.string()));

    // A stale sidecar blocks the path: nothing is asked and nothing removed.
    std::ofstream(cache.path) << "x";
    std::ofstream(cache.with("-wal")) << "x";
    before = w.dialogs->shown.size();
    w.entry("cache_delete")->trigger();
    QCOMPARE(w.dialogs->shown.size(), before + 1);
    QCOMPARE(w.dialogs->shown.back().kind, QString("error"));
    QVERIFY(w.dialogs->shown.back().text.startsWith("This cache path is blocked and will not be touched:\n\n"));
    QVERIFY(fs::exists(cache.path));
    // With the sidecar gone the path is no longer blocked, so the same entry now gets as far as
    // its question.
    fs::remove(cache.with("-wal"));

    // Declined, then confirmed.
    w.dialogs->answers = {DialogAnswer::kNo, DialogAnswer::kYes};
    w.entry("cache_delete")->trigger();
    QCOMPARE(w.dialogs->shown.back().kind, QString("question"));
    QCOMPARE(w.dialogs->shown.back().text,
             "Delete this WAMO cache file?\n\n" + QString::fromStdString(cache.path.string()));
    QVERIFY(fs::exists(cache.path));
    w.entry("cache_delete")->trigger();
    QVERIFY(!fs::exists(cache.path));
    QCOMPARE(w.dialogs->shown.back().kind, QString("information"));
    QCOMPARE(w.dialogs->shown.back().text, "Deleted WAMO cache file:\n\n" + QString::fromStdString(cache.path.string()));
  }

  // Something does exist at the cache path here, so the entry goes on to delete it and fails in
  // the file system. The user must see an error that names the path, and the folder must remain.
  void cache_deletion_failure_shows_the_error() {
    Window w(english_layout());
    CachePath cache(w.dir);
    fs::create_directories(cache.path / "inner");  // a folder with content cannot be removed
    w.entry("cache_delete")->trigger();
    QCOMPARE(w.dialogs->shown.back().kind, QString("error"));
    QCOMPARE(w.dialogs->shown.back().title, QString("Delete WAMO cache"));
    QVERIFY(w.dialogs->shown.back().text.contains("wamo.sqlite"));
    QVERIFY(fs::exists(cache.path));
  }

  void startup_warning_for_a_restored_delay_once() {
    {
      Window w({{"ui_language", "en"}, {"max_submission_delay_years", 2.5}, {"rule_profile", "custom"}});
      // The warning is shown some time after the window opens, so the test waits for it, for at
      // most 2 seconds.
      QVERIFY(QTest::qWaitFor([&] { return !w.dialogs->of_kind("warning").empty(); }, 2000));
      const auto warnings = w.dialogs->of_kind("warning");
      QCOMPARE(warnings.size(), size_t(1));
      QCOMPARE(warnings[0].title, QString("IMPORTANT WARNING: submission delay is active"));
      QVERIFY(warnings[0].text.startsWith("Submission delay is 2.5 years at startup.\n\n"));
      // Asks for the warning a second time in the same window; the count must stay at one, because
      // it is given once per start.
      w.gui->parts().settings_commands._warn_nonzero_submission_delay_if_needed();
      QCOMPARE(w.dialogs->of_kind("warning").size(), size_t(1));
    }
    {
      Window w({{"ui_language", "de"}, {"max_submission_delay_years", 0}});
      // There is no signal for a box that does not come, so this leaves 100 ms in which an
      // unwanted warning could still appear.
      QTest::qWait(100);
      QVERIFY(w.dialogs->of_kind("warning").empty());
    }
  }
};

VEMORA_REGISTER_TEST(MainMenuTest);
#include "main_menu_test.moc"
