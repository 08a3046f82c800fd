// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "inspector/core/layout/layout_file.h"
#include "inspector/core/settings/settings_texts.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// Tests the functions that store values entered in the settings dialogs, and the texts shown by
// those dialogs and at startup. The tests of stored values call an apply function on fresh
// settings and read the field back, expecting negative input to become 0. The freshness limit is
// also followed through the layout JSON, in both directions. Short texts are compared whole, while
// the long prompts are checked by their beginning, some parts and their end, using the small
// string helpers.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
// The size check must come first: for a suffix longer than the text the unsigned subtraction would
// wrap round, and compare would throw std::out_of_range.
bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each entry holds its own position, so numbered(3) gives "1", "2", "3" and the values left after
// a cut show which end was removed. A count of 0 gives an empty list.
std::vector<std::string> numbered(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(std::to_string(i));
  return out;
}

}  // namespace

class SettingsTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Any entry switches the profile to "custom", even a 0 or an input that is corrected to 0. NaN
  // needs its own case because every ordered comparison with it is false, so a plain test for
  // values below 0 would let it through.
  void delay_dialog_always_marks_the_profile_custom() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<double, double>> cases{{0.0, 0.0}, {2.5, 2.5}, {10.0, 10.0}, {-3.0, 0.0}, {nan, 0.0}};
    for (const auto& [entered, stored] : cases) {
      InspectorSettings settings;
      // Checking the profile before the call shows that "custom" comes from the call and not from
      // the default.
      QCOMPARE(settings.rule_profile, std::string("standard"));
      apply_max_submission_delay(settings, entered);
      QCOMPARE(settings.max_submission_delay_years, stored);
      QCOMPARE(settings.rule_profile, std::string("custom"));
    }
  }

  // The stored limit and the cut list are checked together, since the function must change both in
  // one call. A limit of 0 means unlimited.
  void history_limits_cut_the_history_at_once() {
    struct Case {
      std::string kind;
      int limit;
      int stored;
      size_t kept;
    };
    // From 30 entries, a limit of 5 keeps 5, while 0 and 40 keep all 30. The -2 is stored as 0 and
    // therefore also keeps everything, rather than emptying the list.
    const std::vector<Case> cases{
        {"number", 5, 5, 5}, {"number", 0, 0, 30}, {"file", 5, 5, 5}, {"file", -2, 0, 30}, {"number", 40, 40, 30}};
    for (const Case& c : cases) {
      InspectorSettings settings;
      Histories histories;
      histories.number = numbered(30);
      histories.file = numbered(30);
      QVERIFY(apply_history_limit(settings, histories, c.kind, c.limit, "en"));
      const auto& list = c.kind == "number" ? histories.number : histories.file;
      QCOMPARE(c.kind == "number" ? settings.number_history_limit : settings.file_history_limit, c.stored);
      QCOMPARE(list.size(), c.kept);
      QCOMPARE(list.front(), std::string("1"));  // the newest stay
      // With 5 kept, the last entry must be "5": the cut takes entries off the tail and leaves the
      // order alone.
      QCOMPARE(list.back(), std::to_string(c.kept));
      // The other history is read here, to show that a limit for one kind does not shorten the
      // other.
      QCOMPARE((c.kind == "number" ? histories.file : histories.number).size(), size_t(30));
    }
    InspectorSettings settings;
    Histories histories;
    // The settings do have a limit for "mpec", but this function does not accept that kind. It
    // returns false and the value stays at 30.
    QVERIFY(!apply_history_limit(settings, histories, "mpec", 3, "en"));
    QCOMPARE(settings.mpec_history_limit, 30);
  }

  // Only negative input is changed. A small value such as 25 is stored as entered, and 0 stays
  // valid, since the prompt describes it as "always show".
  void threshold_is_never_negative() {
    const std::vector<std::pair<int, int>> cases{{0, 0}, {1000, 1000}, {25, 25}, {-3, 0}};
    for (const auto& [entered, stored] : cases) {
      InspectorSettings settings;
      apply_input_progress_threshold(settings, entered);
      QCOMPARE(settings.input_progress_threshold, stored);
    }
  }

  // Covers the value's whole path: entry in the dialog, reading from a saved layout and writing to
  // a new one.
  void freshness_limit_is_never_negative_and_survives_a_restart() {
    const std::vector<std::pair<double, double>> cases{
        {12.0, 12.0}, {0.0, 0.0}, {0.25, 0.25}, {-1.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const auto& [entered, stored] : cases) {
      InspectorSettings settings;
      apply_cache_max_age(settings, entered);
      QCOMPARE(settings.wamo_cache_max_age_hours, stored);
    }
    InspectorSettings restored;
    Histories histories;
    // Pins the default of 12 hours that applies until a layout or the user supplies another value.
    QCOMPARE(restored.wamo_cache_max_age_hours, 12.0);
    restore_layout_values(nlohmann::json::parse(R"({"wamo_cache_max_age_hours": 0.5})"), restored, histories);
    QCOMPARE(restored.wamo_cache_max_age_hours, 0.5);
    restore_layout_values(nlohmann::json::parse(R"({"wamo_cache_max_age_hours": -2})"), restored, histories);
    // Reading a layout treats a negative value differently from the dialog: the -2 is ignored and
    // the earlier 0.5 stays, where apply_cache_max_age would store 0.
    QCOMPARE(restored.wamo_cache_max_age_hours, 0.5);
    InspectorSettings saved;
    // Zero is a real setting, so it must reach the layout as 0 and not be dropped as if nothing
    // were set.
    saved.wamo_cache_max_age_hours = 0;
    LayoutSnapshot snapshot;
    snapshot.settings = saved;
    QCOMPARE(collect_layout(snapshot)["wamo_cache_max_age_hours"].get<double>(), 0.0);
  }

  // The text has just enough digits to read back as the same double, so 0.1 stays "0.1" and a
  // third takes 16 digits. Whole numbers carry no ".0". Six significant digits, the default of
  // streams and printf's %g, would turn 1234567 into 1.23457e+06.
  void numbers_in_their_shortest_form() {
    const std::vector<std::pair<double, std::string>> cases{
        {10.0, "10"}, {2.5, "2.5"}, {0.1, "0.1"}, {0.0001, "0.0001"}, {1234567.0, "1234567"}, {1.0 / 3.0, "0.3333333333333333"}, {1e20, "1e+20"}};
    for (const auto& [value, text] : cases) QCOMPARE(format_shortest_number(value), text);
  }

  void startup_warning_names_the_delay() {
    auto en = submission_delay_warning(2.5, "en");
    // The result may be empty, so it is checked before it is dereferenced; a failed QVERIFY leaves
    // the test function at once.
    QVERIFY(en);
    QCOMPARE(en->title, std::string("IMPORTANT WARNING: submission delay is active"));
    QCOMPARE(en->text, std::string("Submission delay is 2.5 years at startup.\n\nDefault is 0, meaning no "
                                   "submission-delay rule. A value above 0 is only a historical aid, e.g. for 433 "
                                   "Eros, and can change winner decisions."));
    // The 10.0 must appear as "10 Jahre", in the same short form that format_shortest_number
    // gives.
    auto de = submission_delay_warning(10.0, "de");
    QVERIFY(de);
    QCOMPARE(de->title, std::string("DICKE WARNUNG: Einsendeverzug aktiv"));
    QCOMPARE(de->text, std::string("Der Einsendeverzug steht beim Start auf 10 Jahre.\n\nStandard ist 0, also keine "
                                   "Einsendeverzug-Regel. Ein Wert größer 0 ist nur eine historische Hilfe, z.B. für "
                                   "433 Eros, und kann Winner-Entscheidungen verändern."));
    // Infinity is the case that a bare test for values above 0 would let through; NaN fails such a
    // test anyway. No warning may appear for either.
    for (double none : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
      QVERIFY(!submission_delay_warning(none, "en"));
  }

  void dialog_prompts() {
    // Only the fixed points of a prompt are pinned, so the wording between them can change without
    // touching the test. The parts in "holds" may occur in any order.
    struct Case {
      std::string text;
      std::string begins;
      std::vector<std::string> holds;
      std::string ends;
    };
    const std::vector<Case> cases{
        {history_limit_prompt("number", "en"),
         "Maximum entries for number history (0 = unlimited):\n\n",
         {"\"Number, designation, comet, MPEC\"", "30 keeps only the latest 30 entries.", "0 keeps unlimited entries.",
          "You can delete a single selected entry with Ctrl+Delete or Ctrl+Backspace."},
         "Enter the new limit:"},
        {history_limit_prompt("file", "en"),
         "Maximum entries for file history (0 = unlimited):\n\n",
         {"File field", "obs80 files", "30 keeps only the latest 30 file paths.", "0 keeps unlimited entries."},
         "Enter the new limit:"},
        {history_limit_prompt("number", "de"),
         "Maximale Anzahl Einträge im Nummern-Verlauf (0 = unbegrenzt):\n\n",
         {"'Nummer, Bezeichnung, Komet, MPEC'", "Strg+Entf"},
         "Neuen Grenzwert eingeben:"},
        {history_limit_prompt("file", "de"), "Maximale Anzahl Einträge im Dateien-Verlauf", {"Dateipfade"},
         "Neuen Grenzwert eingeben:"},
        {input_progress_threshold_prompt("en"), "This setting controls from which line count",
         {"\n\n0 = always show.\n1000 = default.\n\n"}, "not the WAMO query itself."},
        {input_progress_threshold_prompt("de"), "Diese Einstellung steuert, ab welcher Zeilenzahl",
         {"0 = immer anzeigen."}, "nicht die WAMO-Abfrage selbst."},
        {max_submission_delay_prompt("en"), "This setting is normally 0.\n\nMeaning:\nWAMO can exclude",
         {"e.g. for 433 Eros"}, "trigger a startup warning.\n\nEnter the year value:"},
        {max_submission_delay_prompt("de"), "Diese Einstellung ist normalerweise 0.\n\nBedeutung:\n",
         {"nacherfasst"}, "löst beim Start eine Warnung aus.\n\nJahreswert eingeben:"},
        {cache_max_age_prompt("en"), "Answers that may still change (pending,",
         {"\n\n0 = always ask WAMO again.\n12 = default.\n\n"}, "Enter the hours:"},
        {cache_max_age_prompt("de"), "Antworten, die sich noch ändern können",
         {"0 = WAMO immer neu fragen."}, "Stunden eingeben:"},
    };
    for (const Case& c : cases) {
      QVERIFY2(starts_with(c.text, c.begins), c.text.c_str());
      // The message shows the missing part and not the whole prompt, which tells at once which of
      // several expectations failed.
      for (const auto& part : c.holds) QVERIFY2(contains(c.text, part), part.c_str());
      QVERIFY2(ends_with(c.text, c.ends), c.text.c_str());
    }
  }

  // The flag passed in is the state after the switch, so true must read as enabled or on. The
  // blank line belongs to the expected beginning and separates the state from the explanation.
  void explanation_boxes_begin_with_the_new_state() {
    const std::vector<std::pair<std::string, std::string>> cases{
        {sync_positions_explanation(true, "en"), "Set same position is now enabled.\n\n"},
        {sync_positions_explanation(false, "en"), "Set same position is now off.\n\n"},
        {sync_positions_explanation(true, "de"), "Gleiche Stelle setzen ist jetzt aktiv.\n\n"},
        {sync_positions_explanation(false, "de"), "Gleiche Stelle setzen ist jetzt aus.\n\n"},
        {mpec_enrichment_explanation(true, "en"), "MPEC extra data is now on.\n\n"},
        {mpec_enrichment_explanation(false, "en"), "MPEC extra data is now off.\n\n"},
        {mpec_enrichment_explanation(true, "de"), "MPEC-Zusatzdaten sind jetzt aktiv.\n\n"},
        {mpec_enrichment_explanation(false, "de"), "MPEC-Zusatzdaten sind jetzt aus.\n\n"},
    };
    for (const auto& [text, begins] : cases) QVERIFY2(starts_with(text, begins), text.c_str());
    // These words come from the explanation below the first line, so a box reduced to its state
    // line would fail here.
    QVERIFY(contains(sync_positions_explanation(true, "en"), "blue"));
    QVERIFY(contains(mpec_enrichment_explanation(true, "en"), "still loaded"));
  }
};

VEMORA_REGISTER_TEST(SettingsTextsTest);
#include "settings_texts_test.moc"
