// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <chrono>

#include "inspector/core/table/cell_tooltip_text.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::utc;

namespace {

// Both fromStdString and the QString constructor for char pointers read UTF-8, so the German
// umlauts in the expected texts compare as characters.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A winner at 10:00 and the rows a test puts around it, all of object "2024 AB".
std::vector<WamoMatchRow> group_with_winner() {
  // The time handed to found_row is the submission; the observation lies two hours before it. The
  // winner is always index 0, and tests add their rows behind it.
  std::vector<WamoMatchRow> rows{found_row("2024 AB", utc(2024, 8, 7, 10, 0, 0), true, "F51")};
  rows[0].reason = "MPC criterion: winner";
  return rows;
}

// Uses another station than the winner but the same object, so the row lands in the winner's
// group. The reason matters: the explainer words its text differently for a losing candidate than
// for a row that never competed.
WamoMatchRow loser_at(vemora::UtcTime time, const std::string& reason) {
  WamoMatchRow row = found_row("2024 AB", time, false, "G96");
  row.reason = reason;
  return row;
}

// The winner as the margin texts cite it: station, observation at 08:00 and submission at 10:00.
const char* const REFERENCE = "F51; Obs 2024-08-07 08:00:00; Sub 2024-08-07 10:00:00";

}  // namespace

// The helpers are tested one by one first: durations, source texts, margin explanations and the
// station summary. cell_text_with_each_addition then goes through _cell_tooltip_text, which picks
// one of these additions by column name and appends it to the heading and the value.
class CellTooltipTextTest : public QObject {
  Q_OBJECT

 private slots:
  void durations_in_words() {
    struct Case {
      double seconds;
      const char* en;
      const char* de;
    };
    // The unit is chosen before rounding, which is why 3599 s reads "60 minutes" and not "1 hour".
    // Halves go to the even number, so 1.5 and 2.5 minutes both give 2. Negative input is held at
    // 0, and 0 takes the plural. A month is a twelfth of the 31556952 s year, or 2629746 s.
    const Case cases[] = {
        {150, "2 minutes", "2 Minuten"},  // 2.5 minutes: the half goes to the even number
        {90, "2 minutes", "2 Minuten"},   // 1.5 minutes
        {59, "59 seconds", "59 Sekunden"},
        {3599, "60 minutes", "60 Minuten"},
        {86400, "1 day", "1 Tag"},
        {1, "1 second", "1 Sekunde"},
        {0.4, "0 seconds", "0 Sekunden"},
        {-30, "0 seconds", "0 Sekunden"},
        {3600, "1 hour", "1 Stunde"},
        {3 * 3600 + 1800, "4 hours", "4 Stunden"},  // 3.5 goes to 4
        {2629746, "1 month", "1 Monat"},
        {31556952 * 2.4, "2 years", "2 Jahre"},
        {31556952, "1 year", "1 Jahr"},
    };
    for (const auto& c : cases) {
      QCOMPARE(q(_format_margin_duration(c.seconds, "en")), QString(c.en));
      QCOMPARE(q(_format_margin_duration(c.seconds, "de")), QString(c.de));
    }
  }

  void source_explanations() {
    // The lookup ignores case and surrounding blanks, as " NOT_FOUND " and "Error" show. A source
    // without an explanation gives an empty text, so that the caller can leave the line out.
    QCOMPARE(q(_source_value_tooltip("found", "en")), QString("WAMO found a return value for this obs80 line."));
    QCOMPARE(q(_source_value_tooltip(" NOT_FOUND ", "en")), QString("WAMO accepted the line but found no match."));
    QCOMPARE(q(_source_value_tooltip("malformed", "de")),
             QString("WAMO oder der Parser hält die Zeile für formal problematisch."));
    QCOMPARE(q(_source_value_tooltip("Error", "de")), QString("Bei der Abfrage oder Auswertung gab es einen Fehler."));
    QCOMPARE(q(_source_value_tooltip("cached", "en")), QString());
  }

  void margin_explanations() {
    struct Case {
      const char* name;
      std::vector<WamoMatchRow> rows;
      // Index into rows of the row whose tooltip is asked for: 0 is the winner, 1 the first row
      // added to it.
      int asked;
      const char* en;
    };
    const auto winner_time = utc(2024, 8, 7, 10, 0, 0);
    // Returns a fresh group on each call, with the winner at index 0 and the extra rows from index
    // 1 on in the order given.
    auto with = [&](std::vector<WamoMatchRow> extra) {
      auto rows = group_with_winner();
      rows.insert(rows.end(), extra.begin(), extra.end());
      return rows;
    };
    const std::string reference = REFERENCE;
    // The wording depends on two things. Only a row with a losing reason, in English or German,
    // that was submitted after the winner reads "lost by". A row with another reason, or one
    // submitted before the winner, gets the neutral time distance, always as a positive duration:
    // 20 minutes early reads "20 minutes". The 30 hours are 1.25 days and round to "1 day".
    const std::vector<Case> cases{
        {"winner alone", group_with_winner(), 0, "Won: no other candidate."},
        {"winner with a loser 150 s later",
         with({loser_at(winner_time + std::chrono::seconds(150), "MPC criterion: losing candidate")}), 0,
         "Margin: won by 2 minutes against the next candidate. Reference: F51; Obs 2024-08-07 08:00:00; Sub "
         "2024-08-07 10:00:00."},
        {"loser 45 s after the winner",
         with({loser_at(winner_time + std::chrono::seconds(45), "losing candidate (earlier timetag)")}), 1,
         "Margin: lost by 45 seconds against the winner. Reference: F51; Obs 2024-08-07 08:00:00; Sub 2024-08-07 "
         "10:00:00."},
        {"German loser reason", with({loser_at(winner_time + std::chrono::hours(30), "Verlierer")}), 1,
         "Margin: lost by 1 day against the winner. Reference: F51; Obs 2024-08-07 08:00:00; Sub 2024-08-07 10:00:00."},
        {"late row that never was a candidate",
         with({loser_at(winner_time + std::chrono::hours(3), "Other observations of the same opposition were "
                                                             "submitted much too late")}),
         1,
         "Time distance to winner: 3 hours. Reference: F51; Obs 2024-08-07 08:00:00; Sub 2024-08-07 10:00:00. This "
         "row was not a regular winner candidate."},
        {"loser before the winner",
         with({loser_at(winner_time - std::chrono::minutes(20), "MPC criterion: losing candidate")}), 1,
         "Time distance to winner: 20 minutes. Reference: F51; Obs 2024-08-07 08:00:00; Sub 2024-08-07 10:00:00. "
         "This row was not a regular winner candidate."},
    };
    for (const auto& c : cases) {
      // The explainer needs the whole group and not only the row asked about, since it has to find
      // the winner and, for the winner itself, the next candidate.
      const MarginExplainer margins(c.rows);
      // QVERIFY2 prints the name of the case, which a plain comparison inside this loop would not
      // show.
      QVERIFY2(margins._discovery_margin_tooltip(c.rows[static_cast<std::size_t>(c.asked)], "en") == c.en, c.name);
    }

    // German texts of the three kinds.
    auto rows = with({loser_at(winner_time + std::chrono::seconds(45), "losing candidate"),
                      loser_at(winner_time - std::chrono::seconds(45), "losing candidate")});
    // Both added rows carry the same losing reason and the same 45 seconds; they differ only in
    // lying after or before the winner. That alone moves the third row to the neutral wording.
    const MarginExplainer margins(rows);
    QCOMPARE(q(margins._discovery_margin_tooltip(rows[0], "de")),
             "Knappheit: gewonnen mit 45 Sekunden Abstand zum nächsten Kandidaten. Referenz: " + q(reference) + ".");
    QCOMPARE(q(margins._discovery_margin_tooltip(rows[1], "de")),
             "Knappheit: verloren mit 45 Sekunden Abstand zum Winner. Referenz: " + q(reference) + ".");
    QCOMPARE(q(margins._discovery_margin_tooltip(rows[2], "de")),
             "Zeitabstand zum Winner: 45 Sekunden. Referenz: " + q(reference) +
                 ". Diese Zeile war kein regulärer Winner-Kandidat.");
    const auto single = group_with_winner();
    QCOMPARE(q(MarginExplainer(single)._discovery_margin_tooltip(single[0], "de")),
             QString("Gewonnen: kein weiterer Kandidat."));
  }

  void margin_explanation_is_empty_without_time_or_winner() {
    auto rows = group_with_winner();
    // This row has times, so its empty text can only come from the missing winner; the winner of
    // 2024 AB must not be used for another object.
    rows.push_back(found_row("2024 ZZ", utc(2024, 8, 7, 11, 0, 0)));  // a group without a winner
    WamoMatchRow untimed = loser_at(utc(2024, 8, 7, 11, 0, 0), "losing candidate");
    // Both times are cleared, so there is no observation time left to stand in for the submission.
    untimed.submitted_at.reset();
    untimed.observation_datetime.reset();
    rows.push_back(untimed);
    const MarginExplainer margins(rows);
    QCOMPARE(q(margins._discovery_margin_tooltip(rows[1], "en")), QString());
    QCOMPARE(q(margins._discovery_margin_tooltip(rows[2], "en")), QString());
    // A row that is not "found" is still measured against its group's winner.
    WamoMatchRow error_row = loser_at(utc(2024, 8, 7, 10, 1, 0), "losing candidate");
    // This row was never given to the explainer. Its winner is found through the object it belongs
    // to, so the lookup works for rows outside the constructor's list as well.
    error_row.source = "error";
    QCOMPARE(q(margins._discovery_margin_tooltip(error_row, "en")),
             "Margin: lost by 1 minute against the winner. Reference: " + QString(REFERENCE) + ".");
  }

  void station_summary_lists_forty_stations_and_the_rest() {
    // 45 stations: station k has 46 - k observations, so F00 leads and F44 is last.
    std::vector<WamoMatchRow> rows;
    // The counts fall from 46 for F00 to 2 for F44 and no two are equal, so the order follows from
    // the counts alone. The code is built from the two digits of k: 39 gives F39.
    for (int k = 0; k < 45; ++k) {
      const std::string code = std::string("F") + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10);
      // The day cycles through August 1 to 3. Stations with at least three rows thus span all
      // three dates, including F39, the last one listed, with 46 - 39 = 7 rows.
      for (int n = 0; n < 46 - k; ++n)
        rows.push_back(found_row("2024 AB", utc(2024, 8, 1 + static_cast<unsigned>(n % 3), 12), false, code));
    }
    // The name of F01 is only blanks and has to count as no name; otherwise the line would show a
    // dash with nothing after it.
    const vemora::ObservatoryCodes names{{"F00", "Haleakala-Pan-STARRS1"}, {"F01", "  "}};
    const std::string text = _station_summary_tooltip(rows, names, "en");
    const QStringList lines = q(text).split('\n');
    // One heading, forty stations and the closing "..." make 42 lines.
    QCOMPARE(lines.size(), 42);
    QCOMPARE(lines[0], QString("Stations by observation count:"));
    // Dates are those of the observation, two hours before the submission.
    QCOMPARE(lines[1], QString("F00 - Haleakala-Pan-STARRS1: 46 observations (20240801-20240803)"));
    QCOMPARE(lines[2], QString("F01: 45 observations (20240801-20240803)"));
    QCOMPARE(lines[40], QString("F39: 7 observations (20240801-20240803)"));
    QCOMPARE(lines[41], QString("..."));
    // F40 is the first station beyond the limit, so finding it would mean that the cut comes too
    // late.
    QVERIFY(text.find("F40") == std::string::npos);
  }

  void station_summary_counts_found_rows_ties_by_code_and_no_dates() {
    // "g96" and "G96" are one station and are listed in upper case. With two rows it comes before
    // F51, although F51 is first by code.
    std::vector<WamoMatchRow> rows{found_row("A", utc(2024, 8, 7, 12), false, "g96"),
                                   found_row("A", utc(2024, 8, 9, 12), false, "F51"),
                                   found_row("A", utc(2024, 8, 8, 12), false, "G96")};
    WamoMatchRow other = rows[0];
    other.source = "not_found";
    other.station = "703";
    // The copied observation line carries the station of rows[0], so it is emptied to leave 703 as
    // the row's only station.
    other.input_line.clear();
    rows.push_back(other);
    // The 703 row is absent because found rows exist, and then only those count. The dates are the
    // first and last observation date of each station.
    QCOMPARE(q(_station_summary_tooltip(rows, {}, "de")),
             QString("Stationen nach Beobachtungsanzahl:\nG96: 2 Beobachtungen (20240807-20240808)\n"
                     "F51: 1 Beobachtungen (20240809-20240809)"));

    // Without any found row every row counts; a row without a time has no dates.
    WamoMatchRow untimed;
    untimed.source = "error";
    untimed.station = "703";
    WamoMatchRow timed = untimed;
    timed.station = "C51";
    // Only the submission time is set, so the date range of C51 has to come from it.
    timed.submitted_at = utc(2024, 1, 2, 3);
    WamoMatchRow dash = untimed;
    // A dash stands for a missing station. Such a row gets no line, even where all rows count.
    dash.station = "-";
    // Both stations have one row, so the code decides, and digits sort before letters: 703 comes
    // before C51.
    QCOMPARE(q(_station_summary_tooltip({untimed, timed, dash}, {{"703", "Catalina Sky Survey"}}, "en")),
             QString("Stations by observation count:\n703 - Catalina Sky Survey: 1 observations (-)\n"
                     "C51: 1 observations (20240102-20240102)"));
    // With nothing to list the text is empty altogether; a heading on its own would be a useless
    // addition to a cell.
    QCOMPARE(q(_station_summary_tooltip({dash}, {}, "en")), QString());
    QCOMPARE(q(_station_summary_tooltip({}, {}, "en")), QString());
  }

  void cell_text_with_each_addition() {
    auto rows = group_with_winner();
    rows.push_back(loser_at(utc(2024, 8, 7, 10, 0, 45), "losing candidate"));
    // The reference is taken after the last push_back, because growing the vector could move the
    // rows and leave it dangling. rows must not grow from here on.
    WamoMatchRow& winner = rows[0];
    winner.submission_inferred_from_observation = true;
    // This overwrites the winner's reason, yet the margin text below still treats the row as the
    // winner, so that role does not hang on the reason. The blanks around the text are there to be
    // trimmed.
    winner.reason = "  elongation below 30 degrees ";
    // A separate copy outside rows, so the acknowledgement fields appear only in the cases that
    // ask for this row.
    WamoMatchRow acknowledged = winner;
    acknowledged.status_decoded = " The obsID 'BMWMWi0100004C9401000000C' is in the 'newobs' processing queue. ";
    acknowledged.ack_submission_id = "2025-11-13T20:31:07.318_0000Vm0a";
    acknowledged.ack_line = "ACK D29 batch=1";
    const MarginExplainer margins(rows);
    CellTooltipContext context;
    // The context holds only a pointer, so the explainer has to stay alive as long as the context
    // is used.
    context.margins = &margins;
    // The summary is handed over as a function and not as text, so it need not be built for cells
    // in other columns.
    context.station_summary = [] { return std::string("Stations by observation count:\nF51: 1 observations (-)"); };
    // The seconds are there to be cut: the tooltip shows 06:30, while the difference to the
    // winner's 10:00:00 submission is the full 20:30:59.
    context.mpec_issue_time = utc(2024, 8, 8, 6, 30, 59);

    struct Case {
      const char* column;
      const char* value;
      const WamoMatchRow* row;
      const char* expected;
    };
    // The expected text is the heading, then the trimmed value unless it is empty, then the
    // addition. Some additions need a row: the station summary is missing for a null row, while
    // the source text depends on the value alone. Marker notes appear only for values with
    // exclamation marks, the fallback note only for inferred submissions, and the elongation
    // reason only where there is no number to show.
    const Case cases[] = {
        {"ra", "  12 34 56.78 ", &winner, "HEAD\n12 34 56.78"},
        {"ra", "   ", &winner, "HEAD"},
        {"station", "F51", &winner, "HEAD\nF51\nStations by observation count:\nF51: 1 observations (-)"},
        {"station", "F51", nullptr, "HEAD\nF51"},
        {"source", "found", nullptr, "HEAD\nfound\nWAMO found a return value for this obs80 line."},
        {"source", "cached", nullptr, "HEAD\ncached"},
        {"is_discovery", "yes", &winner,
         "HEAD\nyes\nMargin: won by 45 seconds against the next candidate. Reference: F51; Obs 2024-08-07 08:00:00; "
         "Sub 2024-08-07 10:00:00."},
        {"mpec_diff", "! -0:00:05", &winner,
         "HEAD\n! -0:00:05\nMPEC-Issue: 2024-08-08 06:30 UT\n!: The difference is negative or unusually large; check "
         "MPEC issue time and submission time."},
        {"mpec_diff", "20:30:59", &winner, "HEAD\n20:30:59\nMPEC-Issue: 2024-08-08 06:30 UT"},
        {"discovery_margin", "!!! 0:00:45", &rows[1],
         "HEAD\n!!! 0:00:45\nMarkers: !!! below 1 minute, !! below 10 minutes, ! below 10 hours against the winner."},
        {"discovery_margin", "12:00:00", &rows[1], "HEAD\n12:00:00"},
        {"submission_utc", "2024-08-07 10:00:00", &winner,
         "HEAD\n2024-08-07 10:00:00\nFallback value: WAMO has no submission date; the observation date is used."},
        {"submission_utc", "2024-08-07 10:00:45", &rows[1], "HEAD\n2024-08-07 10:00:45"},
        {"elongation", "-", &winner, "HEAD\n-\nelongation below 30 degrees"},
        {"elongation", "N/A", &winner, "HEAD\nN/A\nelongation below 30 degrees"},
        {"elongation", "", &winner, "HEAD\nelongation below 30 degrees"},
        {"elongation", "45.2", &winner, "HEAD\n45.2"},
        {"status_category", "in queue newobs", &acknowledged,
         "HEAD\nin queue newobs\nThe obsID 'BMWMWi0100004C9401000000C' is in the 'newobs' processing queue."},
        {"identifier", "BMWMWi0100004C9401000000C", &acknowledged,
         "HEAD\nBMWMWi0100004C9401000000C\nFrom the acknowledgement of submission 2025-11-13T20:31:07.318_0000Vm0a: "
         "ACK D29 batch=1"},
        {"identifier", "BMWMWi0100004C9401000000C", &winner, "HEAD\nBMWMWi0100004C9401000000C"},
    };
    for (const auto& c : cases)
      QCOMPARE(q(_cell_tooltip_text(c.column, "HEAD", c.value, c.row, context)), QString(c.expected));

    // Without a known issue time the difference cell explains only its marker,
    // in the window's language.
    context.mpec_issue_time.reset();
    // The cases above left the language at its default and expect English; from here on the same
    // context gives German.
    context.lang = "de";
    // The line with the issue time disappears when the time is unknown, but the marker is still
    // explained, because it is read from the cell value.
    QCOMPARE(q(_cell_tooltip_text("mpec_diff", "KOPF", "! -0:00:05", &winner, context)),
             QString("KOPF\n! -0:00:05\n!: Die Differenz ist negativ oder ungewöhnlich groß; bitte MPEC-Issue und "
                     "Submission prüfen."));
    QCOMPARE(q(_cell_tooltip_text("discovery_margin", "KOPF", "! 1:00:00", &rows[1], context)),
             QString("KOPF\n! 1:00:00\nMarker: !!! unter 1 Minute, !! unter 10 Minuten, ! unter 10 Stunden Abstand "
                     "zum Winner."));
    QCOMPARE(q(_cell_tooltip_text("submission_utc", "KOPF", "x", &winner, context)),
             QString("KOPF\nx\nErsatzwert: WAMO nennt kein Einsendedatum; das Beobachtungsdatum wird verwendet."));
  }
};

VEMORA_REGISTER_TEST(CellTooltipTextTest);
#include "cell_tooltip_text_test.moc"
