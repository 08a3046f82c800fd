// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/table/cell_values.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::obs_line;
using vemora::inspector::testing::utc;

namespace {

// Reads the std::string as UTF-8, which the German reason texts need for their umlauts and the
// degree sign.
QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Goes through the functions that turn a WamoMatchRow into the text of a single cell, and then
// MarginIndex, which needs all rows at once to measure each against the winner of its object. Most
// tests alter one row step by step, so the order of the assignments matters: a later check builds
// on the fields set before it.
class CellValuesTest : public QObject {
  Q_OBJECT

 private slots:
  void times_and_differences() {
    // A row without times gives a dash everywhere, including the difference, which needs both
    // ends.
    WamoMatchRow row;
    QCOMPARE(q(_format_observation(row)), QString("-"));
    QCOMPARE(q(_format_submission(row)), QString("-"));
    QCOMPARE(q(_format_observation_night(row)), QString("-"));
    QCOMPARE(q(_format_delta(row)), QString("-"));
    // The fraction of 0.9 s must not round the shown time up; that would give 23:59:59.
    row.observation_datetime = utc(2024, 8, 7, 23, 59, 58, 900000);
    row.submitted_at = utc(2024, 8, 9, 3, 3, 3);
    QCOMPARE(q(_format_observation(row)), QString("2024-08-07 23:59:58"));
    QCOMPARE(q(_format_submission(row)), QString("2024-08-09 03:03:03"));
    // No night is stored yet, so the date of the observation stands in for it. The stored night
    // set next takes precedence, even though it is a different date.
    QCOMPARE(q(_format_observation_night(row)), QString("2024-08-07"));
    row.observation_night = "2024-08-08";
    QCOMPARE(q(_format_observation_night(row)), QString("2024-08-08"));
    // 27:03:04.1 apart: the fraction is cut, hours are not wrapped.
    QCOMPARE(q(_format_delta(row)), QString("27:03:04"));

    struct Case {
      long long issue_offset;  // seconds after the submission
      const char* text;
    };
    // The mark is set for negative differences and for those above 30 days. 2592000 s are exactly
    // 30 days, or 720 hours, and stay unmarked; one second more is marked. Hours run on past 24
    // and the sign goes before them.
    const Case cases[] = {{0, "0:00:00"},         {3725, "1:02:05"},
                          {-5, "! -0:00:05"},     {2592000, "720:00:00"},
                          {2592001, "! 720:00:01"}, {31 * 86400, "! 744:00:00"}};
    for (const auto& c : cases) {
      const auto issue = *row.submitted_at + std::chrono::seconds(c.issue_offset);
      QCOMPARE(q(_format_mpec_diff(row, issue)), QString(c.text));
    }
    // Cut towards zero, not floored.
    QCOMPARE(*_mpec_diff_seconds(row, *row.submitted_at - std::chrono::microseconds(1500000)), -1LL);
    QCOMPARE(q(_format_mpec_diff(row, std::nullopt)), QString("-"));
    QCOMPARE(q(_format_elongation(std::nullopt)), QString("-"));
    // 45.25 has an exact binary form, so this is a true half, and it goes to the even digit: 45.2
    // and not 45.3.
    QCOMPARE(q(_format_elongation(45.25)), QString("45.2"));
  }

  void wamo_code_test() {
    struct Case {
      const char* text;
      bool code;
    };
    // A code has 6 to 40 characters without blanks inside, at least one digit, and is neither
    // digits only nor a date. The pairs sit close to these limits: "abc123" passes and "abc12"
    // does not. The year 2124 passes because only 19yy and 20yy are taken as dates.
    const Case cases[] = {
        {"JueAhg010000566w0100000Te", true},
        {"  abc123  ", true},
        {"abc12", false},                                   // too short
        {"a1234567890123456789012345678901234567890", false},  // 41 characters
        {"20240807123456", false},                          // 14 digits
        {"2024-08-07", false},                              // a date
        {"1999/8/7", false},
        {"2024-08-07T12:00:00.5", false},
        {"2124-08-07", true},                               // not a 19yy/20yy date
        {"abcdefgh", false},                                // no digit
        {"abc 1234", false},                                // blank inside
        {"ab~c.1_+*/-", true},
    };
    for (const auto& c : cases) QVERIFY2(_is_wamo_code(c.text) == c.code, c.text);

    // The closing bracket and the full stop must not become part of the code.
    QCOMPARE(q(_extract_wamo_code_from_status("found (JueAhg010000566w0100000Te).")),
             QString("JueAhg010000566w0100000Te"));
    // Text in brackets goes before plain text: abc123 comes first and would do as a code, but
    // x9y8z7 is taken. The bracket with the date is passed over, and the colon and semicolon
    // around the code are stripped.
    QCOMPARE(q(_extract_wamo_code_from_status("(2024-08-07) id: abc123, (:x9y8z7;)")), QString("x9y8z7"));
    // A line break inside the brackets does not hide the code, and it still comes before the later
    // Q1w2e3r4.
    QCOMPARE(q(_extract_wamo_code_from_status("(a\nb1234567) plain Q1w2e3r4")), QString("b1234567"));
    QCOMPARE(q(_extract_wamo_code_from_status("nothing here")), QString());
  }

  // Display is stricter than _is_wamo_code: six characters such as "abc123" pass there but show as
  // a dash here. The row's own code is tried first and the status text serves as a fallback.
  void display_wamo_code_rules() {
    const std::string code = "JueAhg010000566w0100000Te";
    WamoMatchRow row;
    row.wamo_code = " " + code + " ";
    row.submission_inferred_from_observation = true;
    QCOMPARE(q(_display_wamo_code(row)), q(code));  // a well-formed own code beats the inferred time
    row.wamo_code = "short1";
    QCOMPARE(q(_display_wamo_code(row)), QString("-"));
    // With a warning the odd code is shown as it stands, so that the user can see what the warning
    // is about.
    row.wamo_code_warning = "WAMO code looks wrong";
    QCOMPARE(q(_display_wamo_code(row)), QString("short1"));
    row.wamo_code_warning.clear();
    row.submission_inferred_from_observation = false;
    // The row still holds "short1", which is not fit for display, so the code comes from the
    // brackets in the status. The date before them is not mistaken for one.
    row.status_decoded = "2024-08-07 12:00:00 (" + code + ") found";
    QCOMPARE(q(_display_wamo_code(row)), q(code));
    row.status_decoded = "found (abc123)";
    QCOMPARE(q(_display_wamo_code(row)), QString("-"));
  }

  void designation_coordinates_and_plain_cells() {
    WamoMatchRow row;
    // A full observation line: the designation with its discovery asterisk, the two coordinates
    // and the station. The checks below read all four back from it.
    row.input_line = obs_line("     K24P05T*", "12 34 56.78", "-01 02 03.4", "M22");
    QCOMPARE(q(_row_object_designation(row)), QString("K24P05T"));
    // A dash counts as no designation. The next source is identified_as, which beats the one in
    // the line and loses its brackets, however deeply they are nested.
    row.iau_desig = "-";
    row.identified_as = "((2024 PT5))";
    QCOMPARE(q(_row_object_designation(row)), QString("2024 PT5"));
    WamoMatchRow shortline;
    // This line is far shorter than a full observation line, so cutting out the designation must
    // cope with missing columns.
    shortline.input_line = "  ab*";
    QCOMPARE(q(_row_object_designation(shortline)), QString("ab"));
    QCOMPARE(q(_row_object_designation(WamoMatchRow{})), QString("-"));

    auto [ra, dec] = _extract_coords_from_input(row);
    QCOMPARE(q(ra), QString("12 34 56.78"));
    QCOMPARE(q(dec), QString("-01 02 03.4"));
    // Without an observation line the coordinates come from the separate text fields. They are
    // trimmed, and each one is replaced by a dash on its own when missing.
    WamoMatchRow no_line;
    no_line.ra_text = " 1 02 03.4";
    auto coords = _extract_coords_from_input(no_line);
    QCOMPARE(q(coords.first), QString("1 02 03.4"));
    QCOMPARE(q(coords.second), QString("-"));

    QCOMPARE(q(_extract_station_from_row(row)), QString("M22"));
    no_line.station = " 500 ";
    QCOMPARE(q(_extract_station_from_row(no_line)), QString("500"));
    // The prefix goes in either case along with the blanks, which leaves the bare number.
    row.published_in_mps = "  mps 123456 ";
    QCOMPARE(q(_display_published_mps(row)), QString("123456"));
    row.published_in_mps = "";
    QCOMPARE(q(_display_published_mps(row)), QString("-"));

    row.source = "found";
    row.is_discovery = true;
    QCOMPARE(q(_discovery_display_value(row, "en")), QString("yes"));
    QCOMPARE(q(_discovery_display_value(row, "de")), QString("ja"));
    row.is_discovery = false;
    QCOMPARE(q(_discovery_display_value(row, "de")), QString("nein"));
    // A found row whose code is marked as not valid gives no discovery verdict, so the cell shows
    // a dash and not "no".
    row.wamo_code_is_valid = false;
    QVERIFY(_is_invalid_wamo_row(row));
    QCOMPARE(q(_discovery_display_value(row, "en")), QString("-"));
    // The same flag means nothing for a row that was not found: only found rows can count as
    // invalid.
    row.source = "not_found";
    QVERIFY(!_is_invalid_wamo_row(row));
  }

  void decimal_alignment() {
    // The left width is 8 from "12 34 56" and the right width 3 from ".78", point included. No
    // declination has a point, so its width stays at -1, which means no alignment.
    WamoMatchRow a, b, c;
    a.ra_text = "12 34 56.78";
    b.ra_text = "1 02 03.4";
    c.ra_text = "1 02 03";
    a.dec_text = "+01 02 03";
    const DecimalPadding padding = _collect_column_decimal_padding({a, b, c});
    QCOMPARE(padding.ra_pad, 8);
    QCOMPARE(padding.ra_right_pad, 3);
    QCOMPARE(padding.dec_pad, -1);
    QCOMPARE(q(_align_decimal("12 34 56.78", 8, 3)), QString("12 34 56.78"));
    // "1 02 03" has 7 characters before the point and gets one blank in front; ".4" has 2 and gets
    // one behind. All values end up 11 characters wide, so the points line up in a fixed-width
    // font.
    QCOMPARE(q(_align_decimal("1 02 03.4", 8, 3)), QString(" 1 02 03.4 "));
    // A value without a point gets blanks for the whole fraction, point included.
    QCOMPARE(q(_align_decimal("1 02 03", 8, 3)), QString(" 1 02 03   "));
    // With -1 the value is only trimmed.
    QCOMPARE(q(_align_decimal(" +01 02 03 ", -1, -1)), QString("+01 02 03"));
  }

  void reason_texts() {
    struct Case {
      const char* reason;
      const char* en;
      const char* de;
    };
    // Several reasons contain the key words of others, so the more specific one has to be
    // recognised first: "too late" together with the same opposition is not the plain late text,
    // and the satellite night rule has separate texts with and without terrestrial priority. The
    // prefix is removed even when doubled, "zu sp?t" covers a damaged umlaut, and an unknown
    // reason passes through unchanged in both languages.
    const Case cases[] = {
        {"", "", ""},
        {"MPC criterion: MPC criterion: winner", "Winner", "Gewinner"},
        {"MPC criterion: submitted too late (5 years)", "submitted too late", "zu spät eingesendet"},
        {"zu sp?t", "submitted too late", "zu spät eingesendet"},
        {"too late; opposition has only 1 night; same opposition",
         "Other observations of the same opposition were submitted much too late",
         "Andere Beobachtungen der gleichen Opposition viel zu spät eingeschickt"},
        {"ignored due to WAMO's wrong code", "Invalid WAMO code", "Ungültiger WAMO Code"},
        {"losing candidate: satellite night rule, final tie-break by earliest observation date",
         "MPC discovery-date/satellite special case: counts as night; blinking WAMO winner is the first eligible "
         "non-satellite row",
         "MPC-Entdeckungsdatum/Satelliten-Sonderfall: zählt als Nacht, blinkender WAMO-Winner ist die erste "
         "gültige Nicht-Satellitenzeile"},
        {"losing candidate (the 2. opposition after discovery opposition)",
         "losing candidate (the 2. opposition after the discovery opposition)",
         "Verlierer (die 2. Opposition nach der Entdeckungsopposition)"},
        {"losing candidate, earliest timetag elsewhere", "losing candidate (earlier timetag)",
         "Verlierer (früherer Timetag)"},
        {"losing candidate; terrestrial winner candidate has priority; satellite night rule",
         "losing candidate; satellite counts as 12-hour night, terrestrial candidate has priority",
         "Verlierer; Satellit zählt als 12-h-Nacht, erdgebundener Kandidat hat Vorrang"},
        {"losing candidate; satellite observation counted", "losing candidate; satellite counts by 12-hour rule",
         "Verlierer; Satellit zählt nach 12-h-Regel"},
        {"winner (comet note)", "Winner (note: not valid for comets)",
         "Gewinner (Hinweis: gilt bei Kometen fachlich nicht)"},
        {"winner: satellite-only opposition winner", "Winner; satellite by 12-hour rule",
         "Gewinner; Satellit nach 12-h-Regel"},
        {"Opposition # 3 has only 1 station-local night observed", "Opposition #3 has only 1 night observed",
         "Opposition #3 hat nur 1 Nacht beobachtet"},
        {"has only 1 night observed", "Opposition has only 1 night observed", "Opposition hat nur 1 Nacht beobachtet"},
        {"no valid timetag found", "no valid timetag found", "kein gültiger Timetag gefunden"},
        {"no valid observation timetag", "no valid observation timetag", "kein gültiger Beobachtungszeitstempel"},
        {"no discovery comparison (no WAMO match)", "no discovery comparison (no WAMO match)",
         "kein Vergleich vorhanden (keine WAMO-Kopie)"},
        {"elongation below 30 deg", "elongation below 30 deg", "abgelehnt wegen Elongation < 30°"},
        {"MPC criterion: earliest timetag", "earliest timetag", "frühester Timetag"},
        {"no discovery comparison", "no discovery comparison", "kein Vergleich gefunden"},
        {"something else", "something else", "something else"},
    };
    for (const auto& c : cases) {
      QCOMPARE(q(_reason_text(c.reason, "en")), QString::fromUtf8(c.en));
      QCOMPARE(q(_reason_text(c.reason, "de")), QString::fromUtf8(c.de));
    }
  }

  void loser_distance_markers() {
    const auto t0 = utc(2024, 8, 7, 10);
    // The offsets lie inside the marker ranges: 45 s is below 1 minute, 300 s below 10 minutes, 2
    // hours below 10 hours, and 12 hours is beyond them all. Rows 5 and 6 share the winner's time
    // and differ only in station.
    std::vector<WamoMatchRow> rows{
        found_row("2024 PT5", t0, true, "M22"),
        found_row("2024 PT5", t0 + std::chrono::seconds(45), false, "F51"),
        found_row("2024 PT5", t0 + std::chrono::seconds(300), false, "F51"),
        found_row("2024 PT5", t0 + std::chrono::hours(2), false, "F51"),
        found_row("2024 PT5", t0 + std::chrono::hours(12), false, "F51"),
        found_row("2024 PT5", t0, false, "M22"),
        found_row("2024 PT5", t0, false, "G96"),
        found_row("(433)", t0, false),  // no winner in its group
    };
    rows.push_back(found_row("2024 PT5", t0 + std::chrono::hours(200), false, "F51"));
    WamoMatchRow no_time;
    no_time.source = "error";
    // Neither a time nor an object leads to a winner here, so the stored distance is used: 90 s
    // becomes 0:01:30 and gets the marker for less than 10 minutes.
    no_time.loser_distance_seconds = 90;
    rows.push_back(no_time);

    // The index is built once the list is complete, so that the rows added after the initial list
    // belong to it too.
    const MarginIndex margins(rows);
    // One entry per row, in the same order; the loop indexes both lists together, so they must
    // keep the same length. Row 5 is from the winner's station and carries no marker at 0:00:00,
    // while row 6 from another station gets three. Beyond 99 hours the exact figure is dropped.
    const char* expected[] = {"0:00:00",      "!!! 0:00:45", "!! 0:05:00", "! 2:00:00", "12:00:00",
                              "0:00:00",      "!!! 0:00:00", "-",          ">99 h",     "!! 0:01:30"};
    for (size_t i = 0; i < rows.size(); ++i)
      QCOMPARE(q(margins._discovery_margin_value(rows[i])), QString(expected[i]));
    QVERIFY(margins._same_station_as_discovery_winner(rows[5]));
    QVERIFY(!margins._same_station_as_discovery_winner(rows[6]));
    QCOMPARE(*margins._discovery_margin_seconds(rows[1]), 45.0);
  }

  void winner_distance_is_to_the_closest_other_row() {
    const auto t0 = utc(2024, 8, 7, 10);
    // The winner is in the middle: one row is 100 s before it and the other 30 s after it. Its
    // margin is the smaller gap, regardless of direction, while the earlier row still gets a
    // positive 100.
    std::vector<WamoMatchRow> rows{found_row("X", t0 + std::chrono::seconds(100), true),
                                   found_row("X", t0, false), found_row("X", t0 + std::chrono::seconds(130), false)};
    const MarginIndex margins(rows);
    QCOMPARE(*margins._discovery_margin_seconds(rows[0]), 30.0);
    QCOMPARE(*margins._discovery_margin_seconds(rows[1]), 100.0);
    // A winner without any other row has no margin at all, which must stay distinct from a margin
    // of 0.
    const MarginIndex alone(std::vector<WamoMatchRow>{rows[0]});
    QVERIFY(!alone._discovery_margin_seconds(rows[0]));
  }

  // The key decides which rows are compared with each other. An identification goes first, without
  // blanks and brackets, so that "(2024 PT5)" and "2024 PT5" fall into one group. The row is
  // reused, and each field is changed just before the step that needs it.
  void margin_keys() {
    WamoMatchRow row;
    row.identified_as = " (2024 PT5) ";
    QCOMPARE(q(_object_key_for_margin(row)), QString("2024 PT5"));
    row.identified_as.clear();
    row.input_line = "1234  rest of line";
    QCOMPARE(q(_object_key_for_margin(row)), QString("1234  rest of line"));  // four digits are not a name
    // One letter and four digits are not enough for a packed name either, so the whole line serves
    // as the key.
    row.input_line = "C2024 x";
    QCOMPARE(q(_object_key_for_margin(row)), QString("C2024 x"));
    // This does look like a packed name, so only the first word counts, without its asterisk.
    // Other lines of the same object then share the key whatever follows.
    row.input_line = "K24P05T* tail";
    QCOMPARE(q(_object_key_for_margin(row)), QString("K24P05T"));
    row.input_line = "1234";
    // With no usable name in the line, the code is taken ahead of the raw line text.
    row.wamo_code = "code77";
    QCOMPARE(q(_object_key_for_margin(row)), QString("code77"));
  }
};

VEMORA_REGISTER_TEST(CellValuesTest);
#include "cell_values_test.moc"
