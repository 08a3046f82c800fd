// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of a run and of the result table (core/run/run_texts.h).
constexpr TableText TEXTS[] = {
    {"analysis_start",
     "WAMO is analyzing local data: {rows} rows, {objects} objects.",
     "WAMO wertet lokale Daten aus: {rows} Zeilen, {objects} Objekte."},
    {"postprocess_progress",
     "WAMO prepares local data: {stage} {processed}/{rows}.",
     "WAMO bereitet lokale Daten vor: {stage} {processed}/{rows}."},
    {"analysis_progress",
     "WAMO analyzing discovery logic: object {object_index}/{object_count}; rows {rows}.",
     "WAMO analysiert Entdeckerlogik: Objekt {object_index}/{object_count}; Zeilen {rows}."},
    {"analysis_done",
     "WAMO analysis finished: {rows} rows; building output.",
     "WAMO-Analyse fertig: {rows} Zeilen; baue Ausgabe auf."},
    {"start",
     "WAMO prepared: {total_lines} observations in {batch_count} batches of {batch_size}.",
     "WAMO vorbereitet: {total_lines} Beobachtungen in {batch_count} Blöcken à {batch_size}."},
    {"batch_start",
     "WAMO checks cache/online: batch {batch_index}/{batch_count}, observations {start_line}-{end_line} of "
      "{total_lines}.",
     "WAMO prüft Cache/Online: Block {batch_index}/{batch_count}, Beobachtungen {start_line}-{end_line} von "
      "{total_lines}."},
    {"batch_end",
     "WAMO batch {batch_index}/{batch_count} done: {processed_lines}/{total_lines} observations processed, "
      "{rows} return rows.",
     "WAMO-Block {batch_index}/{batch_count} fertig: {processed_lines}/{total_lines} Beobachtungen "
      "verarbeitet, {rows} Rückgabezeilen."},
    {"batch_segment_end",
     "WAMO segment done: {size} observations in batch {batch_index}/{batch_count} (attempt {attempt}), {rows} "
      "return rows.",
     "WAMO-Segment fertig: {size} Beobachtungen in Block {batch_index}/{batch_count} (Versuch {attempt}), "
      "{rows} Rückgabezeilen."},
    {"cache_hit",
     "WAMO cache: {size} observations from cache in batch {batch_index}/{batch_count} ({scope}), {rows} return "
      "rows.",
     "WAMO Cache: {size} Beobachtungen aus Cache in Block {batch_index}/{batch_count} ({scope}), {rows} "
      "Rückgabezeilen."},
    {"batch_retry_wait",
     "WAMO waits {wait_seconds}s: batch {batch_index}/{batch_count}, segment {size}, attempt {attempt}/3. "
      "{reason}",
     "WAMO wartet {wait_seconds}s: Block {batch_index}/{batch_count}, Segment {size}, Versuch {attempt}/3. "
      "{reason}"},
    {"batch_retry",
     "WAMO retries: batch {batch_index}/{batch_count}, segment {size}, next attempt {attempt}/3. {reason}",
     "WAMO wiederholt: Block {batch_index}/{batch_count}, Segment {size}, nächster Versuch {attempt}/3. "
      "{reason}"},
    {"batch_split",
     "WAMO splits batch {batch_index}/{batch_count}: {size} becomes {left_size}+{right_size}. {reason}",
     "WAMO teilt Block {batch_index}/{batch_count}: {size} wird zu {left_size}+{right_size}. {reason}"},
    {"batch_fallback",
     "WAMO fallback: batch {batch_index}/{batch_count} falls back to single requests. {reason}",
     "WAMO-Fallback: Block {batch_index}/{batch_count} fällt auf Einzelabfragen zurück. {reason}"},
    {"done",
     "WAMO finished: {matched_count} valid returns, {error_count} errors.",
     "WAMO abgeschlossen: {matched_count} gültige Rückgaben, {error_count} Fehler."},
    {"progress_other",
     "WAMO working...",
     "WAMO arbeitet..."},
    {"heartbeat_rows",
     "WAMO is still working: {time}; {R} result rows, {A} table rows in memory.",
     "WAMO arbeitet weiter: {time}; bisher {R} Ergebniszeilen, {A} Tabellenzeilen im Speicher."},
    {"heartbeat_waiting",
     "WAMO is still working: {time}; waiting for cache/online response or local analysis.",
     "WAMO arbeitet weiter: {time}; warte auf Cache/Online-Antwort oder lokale Analyse."},
    {"start_status",
     "WAMO starting: {U} observations; {I} non-obs80 lines stay visible on the left only.",
     "WAMO startet: {U} Beobachtungen; {I} Nicht-OBS80-Zeilen bleiben nur links sichtbar."},
    {"start_status_identifiers",
     "WAMO starting: {U} observations and {N} identifiers; {I} non-obs80 lines stay visible on the left only.",
     "WAMO startet: {U} Beobachtungen und {N} Kennungen; {I} Nicht-OBS80-Zeilen bleiben nur links sichtbar."},
    {"already_running",
     "WAMO is already running.",
     "WAMO läuft bereits."},
    {"unknown_error",
     "Unknown WAMO error.",
     "Unknown WAMO error."},
    {"partial_result",
     "Partial result: {n} rows loaded; table will be built after completion.",
     "Zwischenstand: {n} Zeilen geladen; Tabelle wird erst nach Abschluss aufgebaut."},
    {"output_note",
     "... WAMO output window shows {n} of {N} rows. The complete original output is available through 'View "
      "WAMO Output'.",
     "... WAMO-Ausgabefenster zeigt {n} von {N} Zeilen. Die vollständige Originalausgabe ist über "
      "'WAMO-Ausgabe anzeigen' verfügbar."},
    {"output_placeholder",
     "WAMO data received; building output preview: 0/{K} rows.",
     "WAMO-Daten sind da; Ausgabevorschau wird aufgebaut: 0/{K} Zeilen."},
    {"large_table",
     "Large table: initially showing {n} of {N} rows; CSV saves all rows.",
     "Große Tabelle: zeige zunächst {n} von {N} Zeilen; CSV speichert alle Zeilen."},
    {"building_table",
     "Building table: {k}/{n} visible rows.",
     "Tabelle wird aufgebaut: {k}/{n} sichtbare Zeilen."},
    {"table_visible",
     "Table visible: {n} of {N} rows. CSV saves all rows.",
     "Tabelle sichtbar: {n} von {N} Zeilen. CSV speichert alle Zeilen."},
    {"skipped_highlights",
     "Large table: skipped text highlights in input/WAMO output ({n} rows).",
     "Große Tabelle: Textmarkierungen in Eingabe/WAMO-Ausgabe übersprungen ({n} Zeilen)."},
    {"future_title",
     "OBS80-Zukunftsdaten",
     "OBS80-Zukunftsdaten"},
    {"future_text",
     "OBS80 observations with future dates were logged.\n\nPlease contact the programmer.\n\nFile: {path}",
     "Es wurden OBS80-Beobachtungen mit Datum in der Zukunft protokolliert.\n\nBitte den Programmierer "
      "kontaktieren.\n\nDatei: {path}"},
    {"all_objects",
     "All objects",
     "Alle Objekte"},
    {"saved_text",
     "File saved: {path}",
     "Datei gespeichert: {path}"},
    {"margin_tooltip_start",
     "Loser distance: for winners, distance to the closest loser; for losers, distance to the winner; !!!/!!/! "
      "mark close losers; click to sort this column.",
     "Verliererdistanz: beim Gewinner Abstand zum knappsten Verlierer, beim Verlierer Abstand zum Winner; "
      "!!!/!!/! markieren knappe Verlierer; Klick sortiert die Spalte."},
    {"csv_not_written", "Cannot write {path}", "Kann {path} nicht schreiben"},
    {"warnings_status",
     "The run has {n} warning(s): {first}",
     "Der Lauf hat {n} Warnung(en): {first}"},
};

}  // namespace

// Pairs the rows above with the section name "run". Placeholder names are case-sensitive in
// fill_text: in output_note {n} is the number of rows shown and {N} the total, so both values must
// be given under their exact names. The 3 in "{attempt}/3" of batch_retry_wait and batch_retry is
// fixed text and does not follow a changed retry limit. The text output_note quotes the label
// original_output of ui_texts.cc in both languages, and the object_marker tooltip there names the
// text all_objects, so these wordings have to change together.
MessageTable run_messages() { return {"run", TEXTS}; }

}  // namespace vemora::inspector
