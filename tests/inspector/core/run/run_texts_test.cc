// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/run/run_texts.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::ProgressEvent;
using vemora::ProgressRows;

namespace {

// Checks the English and German texts shown while a run is going on, and the lines it writes to
// the log. A progress event is a set of named values: its "event" entry chooses the sentence and
// the other entries fill it, with fallbacks for what is missing or blank. The same event can also
// be written to the log, where its values are kept as JSON and its rows are reduced to a count.
// The remaining tests cover the heartbeat, the keyed run texts and the error status.
QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class RunTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void every_progress_text() {
    struct Case {
      // An event need not carry every value its sentence uses, and it may carry more: wait_seconds
      // in the batch_retry case and partial_rows in the batch_end case do not show up in the text.
      ProgressEvent event;
      const char* en;
      const char* de;
    };
    // Stage and reason are trimmed, and a blank scope reads as cache. An empty reason adds
    // nothing, not even a blank after the full stop. The attempt is shown out of 3 although no
    // event carries that total. In the first waiting case the 10s is the default for a missing
    // wait and not the size, as the later case with an empty size shows: it still waits 10s, but
    // for segment 0. An event without a name, or with one that has no sentence, gives the general
    // working text.
    const std::vector<Case> cases{
        {{{"event", std::string("analysis_start")}, {"rows", 410LL}, {"objects", 1LL}},
         "WAMO is analyzing local data: 410 rows, 1 objects.",
         "WAMO wertet lokale Daten aus: 410 Zeilen, 1 Objekte."},
        {{{"event", std::string("postprocess_progress")},
          {"stage", std::string(" Geometrie ")},
          {"processed", 1000LL},
          {"rows", 2000LL}},
         "WAMO prepares local data: Geometrie 1000/2000.",
         "WAMO bereitet lokale Daten vor: Geometrie 1000/2000."},
        {{{"event", std::string("analysis_progress")}, {"object_index", 2LL}, {"object_count", 3LL}, {"rows", 9LL}},
         "WAMO analyzing discovery logic: object 2/3; rows 9.",
         "WAMO analysiert Entdeckerlogik: Objekt 2/3; Zeilen 9."},
        {{{"event", std::string("analysis_done")}, {"rows", 9LL}},
         "WAMO analysis finished: 9 rows; building output.",
         "WAMO-Analyse fertig: 9 Zeilen; baue Ausgabe auf."},
        {{{"event", std::string("start")}, {"total_lines", 410LL}, {"batch_count", 5LL}, {"batch_size", 100LL}},
         "WAMO prepared: 410 observations in 5 batches of 100.",
         "WAMO vorbereitet: 410 Beobachtungen in 5 Blöcken à 100."},
        {{{"event", std::string("batch_start")},
          {"batch_index", 1LL},
          {"batch_count", 5LL},
          {"start_line", 1LL},
          {"end_line", 100LL},
          {"total_lines", 410LL}},
         "WAMO checks cache/online: batch 1/5, observations 1-100 of 410.",
         "WAMO prüft Cache/Online: Block 1/5, Beobachtungen 1-100 von 410."},
        {{{"event", std::string("batch_end")},
          {"batch_index", 1LL},
          {"batch_count", 5LL},
          {"processed_lines", 100LL},
          {"total_lines", 410LL},
          {"rows", 100LL},
          {"partial_rows", ProgressRows{}}},
         "WAMO batch 1/5 done: 100/410 observations processed, 100 return rows.",
         "WAMO-Block 1/5 fertig: 100/410 Beobachtungen verarbeitet, 100 Rückgabezeilen."},
        {{{"event", std::string("batch_segment_end")},
          {"size", 50LL},
          {"batch_index", 1LL},
          {"batch_count", 5LL},
          {"attempt", 2LL},
          {"rows", 50LL}},
         "WAMO segment done: 50 observations in batch 1/5 (attempt 2), 50 return rows.",
         "WAMO-Segment fertig: 50 Beobachtungen in Block 1/5 (Versuch 2), 50 Rückgabezeilen."},
        {{{"event", std::string("cache_hit")},
          {"size", 7LL},
          {"batch_index", 1LL},
          {"batch_count", 1LL},
          {"scope", std::string("  ")},
          {"rows", 7LL}},
         "WAMO cache: 7 observations from cache in batch 1/1 (cache), 7 return rows.",
         "WAMO Cache: 7 Beobachtungen aus Cache in Block 1/1 (cache), 7 Rückgabezeilen."},
        {{{"event", std::string("batch_retry_wait")},
          {"batch_index", 1LL},
          {"batch_count", 2LL},
          {"size", 10LL},
          {"attempt", 2LL},
          {"reason", std::string(" HTTP 503 ")}},
         "WAMO waits 10s: batch 1/2, segment 10, attempt 2/3. HTTP 503",
         "WAMO wartet 10s: Block 1/2, Segment 10, Versuch 2/3. HTTP 503"},
        {{{"event", std::string("batch_retry")},
          {"batch_index", 1LL},
          {"batch_count", 2LL},
          {"size", 10LL},
          {"attempt", 3LL},
          {"wait_seconds", 4LL}},
         "WAMO retries: batch 1/2, segment 10, next attempt 3/3.",
         "WAMO wiederholt: Block 1/2, Segment 10, nächster Versuch 3/3."},
        {{{"event", std::string("batch_split")},
          {"batch_index", 1LL},
          {"batch_count", 2LL},
          {"size", 10LL},
          {"left_size", 5LL},
          {"right_size", 5LL},
          {"reason", std::string("")}},
         "WAMO splits batch 1/2: 10 becomes 5+5.",
         "WAMO teilt Block 1/2: 10 wird zu 5+5."},
        {{{"event", std::string("batch_fallback")},
          {"batch_index", 2LL},
          {"batch_count", 2LL},
          {"reason", std::string("invalid JSON")}},
         "WAMO fallback: batch 2/2 falls back to single requests. invalid JSON",
         "WAMO-Fallback: Block 2/2 fällt auf Einzelabfragen zurück. invalid JSON"},
        {{{"event", std::string("done")}, {"matched_count", 409LL}, {"error_count", 1LL}},
         "WAMO finished: 409 valid returns, 1 errors.",
         "WAMO abgeschlossen: 409 gültige Rückgaben, 1 Fehler."},
        // Missing and empty counts read 0, a missing wait 10 s.
        {{{"event", std::string("batch_retry_wait")}, {"size", std::string("")}},
         "WAMO waits 10s: batch 0/0, segment 0, attempt 0/3.",
         "WAMO wartet 10s: Block 0/0, Segment 0, Versuch 0/3."},
        {{{"event", std::string("batch_keyed_missing_single_fallback")}}, "WAMO working...", "WAMO arbeitet..."},
        {{}, "WAMO working...", "WAMO arbeitet..."},
        {{{"event", std::string("heartbeat_rows")}}, "WAMO working...", "WAMO arbeitet..."},
    };
    for (const auto& c : cases) {
      // Each event is formatted in both languages, so a fallback that works in only one of them is
      // noticed.
      QCOMPARE(q(_format_progress_message(c.event, "en")), QString::fromUtf8(c.en));
      QCOMPARE(q(_format_progress_message(c.event, "de")), QString::fromUtf8(c.de));
    }
  }

  void heartbeat_and_run_texts() {
    // With both counts at 0 there is nothing to report, so the text says what the run is waiting
    // for.
    QCOMPARE(q(heartbeat_text("09:05:07", 0, 0, "en")),
             QString("WAMO is still working: 09:05:07; waiting for cache/online response or local analysis."));
    // One count above 0 is enough to switch to the counts, and then both are shown, the 0
    // included.
    QCOMPARE(q(heartbeat_text("09:05:07", 12, 0, "en")),
             QString("WAMO is still working: 09:05:07; 12 result rows, 0 table rows in memory."));
    QCOMPARE(q(heartbeat_text("09:05:07", 0, 3, "de")),
             QString::fromUtf8("WAMO arbeitet weiter: 09:05:07; bisher 0 Ergebniszeilen, 3 Tabellenzeilen im Speicher."));
    QCOMPARE(q(heartbeat_text("09:05:07", 0, 0, "de")),
             QString::fromUtf8("WAMO arbeitet weiter: 09:05:07; warte auf Cache/Online-Antwort oder lokale Analyse."));
    // Values are filled in by key, and the keys are case-sensitive: the large_table text below
    // uses n for the rows shown and N for all rows.
    QCOMPARE(q(run_text("start_status", "de", {{"U", "410"}, {"I", "2"}})),
             QString("WAMO startet: 410 Beobachtungen; 2 Nicht-OBS80-Zeilen bleiben nur links sichtbar."));
    QCOMPARE(q(run_text("large_table", "en", {{"n", "1000"}, {"N", "1500"}})),
             QString("Large table: initially showing 1000 of 1500 rows; CSV saves all rows."));
    // An unknown key comes back as its own text, so a missing entry shows up in the window instead
    // of leaving it empty.
    QCOMPARE(q(run_text("no_such_key", "en")), QString("no_such_key"));
    QCOMPARE(q(_panel_count_text(1, "row", "rows")), QString("1 row"));
    // Only 1 takes the singular; 0 takes the plural.
    QCOMPARE(q(_panel_count_text(0, "row", "rows")), QString("0 rows"));
  }

  void error_status_is_the_last_line() {
    QCOMPARE(q(error_status_line("")), QString("Unknown WAMO error."));
    // A text of blanks and line ends counts as empty, so the status is never a blank line.
    QCOMPARE(q(error_status_line(" \n\t ")), QString("Unknown WAMO error."));
    // The message stands at the end of a trace, so the last line that is not blank is taken and
    // the two line ends after it are passed over.
    QCOMPARE(q(error_status_line("trace line 1\n  at frame\nWamoApiError: HTTP 503\n\n")),
             QString("WamoApiError: HTTP 503"));
  }

  void log_line_sorts_keys_and_counts_rows() {
    // Three default rows are enough, since the log line shows how many there are and nothing of
    // their content.
    auto rows = std::make_shared<const std::vector<vemora::WamoMatchRow>>(3);
    // The entries are not given in alphabetical order, so the sorted keys expected below do not
    // come from the order of writing.
    ProgressEvent event{{"event", std::string("batch_end")},
                        {"rows", 3LL},
                        {"partial_rows", rows},
                        {"reason", std::string("Größe")},
                        {"batch_index", 1LL}};
    QCOMPARE(q(progress_log_line(4, event)),
             QString::fromUtf8(R"(run#4 batch_end: {"batch_index":1,"event":"batch_end","partial_rows":"3 rows","reason":"Größe","rows":3})"));
    // With no "event" entry the line is headed progress, and an empty ProgressRows has no count to
    // give, so just the word rows is written.
    ProgressEvent unnamed{{"partial_rows", ProgressRows{}}};
    QCOMPARE(q(progress_log_line(1, unnamed)), QString(R"(run#1 progress: {"partial_rows":"rows"})"));
  }
};

VEMORA_REGISTER_TEST(RunTextsTest);
#include "run_texts_test.moc"
